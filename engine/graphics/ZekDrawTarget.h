// What frame images draw onto: a size and a surface. Whole images and frame images both offer it.
#pragma once

class CDirSurf;

class CZekDrawTarget {
 public:
  virtual int GetTargetWidth() const = 0;
  virtual int GetTargetHeight() const = 0;
  virtual CDirSurf* GetTargetSurface() const = 0;

 protected:
  ~CZekDrawTarget() = default;
};
