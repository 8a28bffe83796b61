// Fills and plain copies of whole rows, checked byte for byte against a per-pixel reference: every byte of
// the surface's store (the padding past each row included) is what writing pixel by pixel would leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

// The bytes of the surface's store, pitch by pitch.
std::vector<uint8_t> Snapshot(CDirSurf* s) {
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  EXPECT_NE(p, nullptr);
  std::vector<uint8_t> bytes(static_cast<size_t>(s->GetDesc().lPitch) * s->GetHeight());
  if (p) std::memcpy(bytes.data(), p, bytes.size());
  s->Unlock();
  return bytes;
}

void Scribble(CDirSurf* s, std::mt19937* rng) {
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  ASSERT_NE(p, nullptr);
  const size_t size = static_cast<size_t>(s->GetDesc().lPitch) * s->GetHeight();
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>((*rng)());
  s->Unlock();
}

struct RowsFixture : ::testing::Test {
  DDrawMgr mgr;
  void SetUp() override {
    PlatformDDrawResetTestSeams();
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  }
  void TearDown() override {
    mgr.Term(true);
    PlatformDDrawResetTestSeams();
  }
};

// Widths whose rows are shorter than the pitch at every depth (2049 makes rows longer than the run a fill
// copies from), and 1024, whose unclipped rows fill the pitch and so go as one run; clipped rectangles start
// at an odd pixel, so their rows start off any alignment.
struct Case {
  int depth;
  int width;
  bool clipped;
};
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (int depth : {16, 24, 32})
    for (int width : {1, 3, 7, 1023, 1024, 2049})
      for (bool clipped : {false, true}) cases.push_back({depth, width, clipped});
  return cases;
}

TEST_F(RowsFixture, FillWritesTheColoursLowBytesInsideTheRectangleOnly) {
  std::mt19937 rng(58);
  // A colour with distinct bytes, and one whose bytes are all equal.
  for (DWORD colour : {DWORD{0x12345678}, DWORD{0x5A5A5A5A}}) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(testing::Message() << "depth " << c.depth << " width " << c.width << " clipped " << c.clipped
                                      << " colour " << std::hex << colour);
      const int height = c.clipped ? 6 : 3;
      CDirSurf* s = mgr.CreateSurface(c.clipped ? c.width + 2 : c.width, height, c.depth, 0, -1);
      ASSERT_NE(s, nullptr);
      if (c.width != 1024) { ASSERT_GT(static_cast<int>(s->GetDesc().lPitch), s->GetRowBytes()); }
      Scribble(s, &rng);
      std::vector<uint8_t> expected = Snapshot(s);
      const RECT r = c.clipped ? RECT{1, 2, 1 + c.width, 5} : s->GetBounds();
      const int bytes = s->GetBytesPerPixel();
      const size_t pitch = static_cast<size_t>(s->GetDesc().lPitch);
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
          for (int b = 0; b < bytes; ++b)
            expected[y * pitch + x * bytes + b] = static_cast<uint8_t>(colour >> (8 * b));
      ASSERT_EQ(c.clipped ? s->FillRect(&r, colour) : s->Fill(colour), DD_OK);
      EXPECT_EQ(Snapshot(s), expected);
      mgr.DeleteSurface(s);
    }
  }
}

TEST_F(RowsFixture, PlainCopyMovesEachSourcePixelAndNothingElse) {
  std::mt19937 rng(1023);
  for (const Case& c : Cases()) {
    for (bool fast : {true, false}) {
      SCOPED_TRACE(testing::Message() << "depth " << c.depth << " width " << c.width << " clipped " << c.clipped
                                      << (fast ? " BltFast" : " Blt"));
      const int height = c.clipped ? 6 : 3;
      CDirSurf* dest = mgr.CreateSurface(c.clipped ? c.width + 2 : c.width, height, c.depth, 0, -1);
      CDirSurf* source = mgr.CreateSurface(c.clipped ? c.width + 4 : c.width, c.clipped ? height + 1 : height, c.depth, 0, -1);
      ASSERT_NE(dest, nullptr);
      ASSERT_NE(source, nullptr);
      if (c.width != 1024) { ASSERT_GT(static_cast<int>(dest->GetDesc().lPitch), dest->GetRowBytes()); }
      Scribble(dest, &rng);
      Scribble(source, &rng);
      std::vector<uint8_t> expected = Snapshot(dest);
      const std::vector<uint8_t> from = Snapshot(source);
      const RECT s = c.clipped ? RECT{2, 3, 2 + c.width, 7} : source->GetBounds();
      const RECT d = c.clipped ? RECT{1, 1, 1 + c.width, 5} : dest->GetBounds();
      const int bytes = dest->GetBytesPerPixel();
      const size_t destPitch = static_cast<size_t>(dest->GetDesc().lPitch);
      const size_t sourcePitch = static_cast<size_t>(source->GetDesc().lPitch);
      for (LONG y = 0; y < d.bottom - d.top; ++y)
        for (LONG x = 0; x < d.right - d.left; ++x)
          for (int b = 0; b < bytes; ++b)
            expected[(d.top + y) * destPitch + (d.left + x) * bytes + b] =
                from[(s.top + y) * sourcePitch + (s.left + x) * bytes + b];
      RECT sr = s, dr = d;
      const HRESULT hr = fast ? dest->BltFast(d.left, d.top, source, &sr, DDBLTFAST_WAIT)
                              : dest->Blt(&dr, source, &sr, DDBLT_WAIT, nullptr);
      ASSERT_EQ(hr, DD_OK);
      EXPECT_EQ(Snapshot(dest), expected);
      EXPECT_EQ(Snapshot(source), from);
      mgr.DeleteSurface(dest);
      mgr.DeleteSurface(source);
    }
  }
}

// A copy within one surface reads every source row before any of it is overwritten, in each direction.
TEST_F(RowsFixture, PlainCopyWithinOneSurfaceReadsBeforeItWrites) {
  std::mt19937 rng(7);
  const struct {
    int dx, dy;
  } shifts[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, -1}, {2, -1}};
  for (int depth : {16, 32}) {
    for (const auto& shift : shifts) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << " shift " << shift.dx << "," << shift.dy);
      CDirSurf* s = mgr.CreateSurface(9, 7, depth, 0, -1);
      ASSERT_NE(s, nullptr);
      Scribble(s, &rng);
      const std::vector<uint8_t> before = Snapshot(s);
      std::vector<uint8_t> expected = before;
      const RECT from{2, 2, 7, 5};
      const RECT to{from.left + shift.dx, from.top + shift.dy, from.right + shift.dx, from.bottom + shift.dy};
      const int bytes = s->GetBytesPerPixel();
      const size_t pitch = static_cast<size_t>(s->GetDesc().lPitch);
      for (LONG y = 0; y < from.bottom - from.top; ++y)
        for (LONG x = 0; x < from.right - from.left; ++x)
          for (int b = 0; b < bytes; ++b)
            expected[(to.top + y) * pitch + (to.left + x) * bytes + b] =
                before[(from.top + y) * pitch + (from.left + x) * bytes + b];
      RECT sr = from;
      ASSERT_EQ(s->BltFast(to.left, to.top, s, &sr, DDBLTFAST_WAIT), DD_OK);
      EXPECT_EQ(Snapshot(s), expected);
      mgr.DeleteSurface(s);
    }
  }
}

}  // namespace
