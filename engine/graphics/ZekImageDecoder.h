// A decoder for one further image resource type, registered with the image-set manager at start-up
// (RegisterCustomDecoder). Resources and files of its type and extension are handed to it.
#pragma once

#include <cstdint>

class CDibImage;

class CZekImageDecoder {
 public:
  virtual ~CZekImageDecoder() = default;
  // Fills `target` from `size` bytes of `data`; true on success. The loaders then need a valid 24-bit
  // image (an alpha plane comes along when the image has one).
  virtual bool Decode(CDibImage* target, const void* data, int size) = 0;

  // The archive type served, packed as archive types are ("ZIM" is 0x5A494D).
  uint32_t m_typeCode = 0;
  // The file extension of that type with its dot (".ZIM"); at most four characters are used.
  char m_extension[8] = {};
};
