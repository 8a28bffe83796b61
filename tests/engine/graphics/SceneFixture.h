// A scene on a windowless display device, with its image-set and palette managers, and folder archives
// written into a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/RezMgr.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekPaletteMgr.h"
#include "engine/graphics/ZekScene.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

// Members are public so tests reach the device, scene and managers directly; the scene only holds
// pointers to the three members wired up in SetUp.
struct SceneFixture : ::testing::Test {
  DDrawMgr mgr;
  CZekScene scene;
  CZekImageSetMgr sets;
  CZekPaletteMgr palettes;
  std::filesystem::path root;

  // The test seams are reset before the desktop depth and RGB555 choice are set, so values left by
  // an earlier test never reach this device's Init. A failed ASSERT here returns from this helper
  // only, so the caller keeps running.
  void StartDevice(int depth, bool rgb555 = false, bool shadows = false) {
    PlatformDDrawResetTestSeams();
    PlatformDDrawSetDesktopDepth(depth);
    PlatformDDrawSetRgb555(rgb555);
    mgr.SetShadowOption(shadows);
    ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
    ASSERT_TRUE(mgr.ReadPixelFormat());
  }
  void SetUp() override {
    StartDevice(32);
    scene.m_pDDrawMgr = &mgr;
    scene.m_pImageSetMgr = &sets;
    scene.m_pPaletteMgr = &palettes;
    // The image-set manager gets its scene before Init is called on it; the palette manager is
    // wired the same way but is given no Init here.
    sets.m_id = 0;
    sets.m_pScene = &scene;
    sets.Init();
    palettes.m_id = 0;
    palettes.m_pScene = &scene;
    // A random number in the folder name keeps repeated or parallel runs from writing into each
    // other's archives.
    root = std::filesystem::path(testing::TempDir()) / ("imgset_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root);
  }
  void TearDown() override {
    // The managers are ended before the display device they were built on, and the custom decoder
    // is cleared so it cannot reach the next test.
    sets.Term();
    palettes.Term();
    mgr.Term(true);
    PlatformDDrawResetTestSeams();
    CZekImageSetMgr::UnregisterCustomDecoder();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& relative, const fixtures::Bytes& bytes) {
    const std::filesystem::path p = root / relative;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A small opaque 8-bit PCX of w x h, every pixel `value`, with a grey palette.
  static fixtures::Bytes SolidPcx(int w, int h, uint8_t value) {
    fixtures::Bytes body;
    // Width is rounded up to even: w = 3 gives stride 4, and with h = 2 the body is 8 two-byte
    // pairs, 16 bytes.
    const int stride = w + (w & 1);
    for (int i = 0; i < stride * h; ++i) {
      body.push_back(0xC1);
      body.push_back(value);
    }
    return fixtures::Pcx(w, h, 1, body);
  }
};
