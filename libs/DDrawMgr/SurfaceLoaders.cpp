// Stand-ins until the image loaders arrive: every load fails and no custom decoder is registered.
#include "libs/DDrawMgr/SurfaceLoaders.h"

bool CreateBmp(CDirSurf*, DDrawMgr*, const void*, int, DWORD) { return false; }
bool CreateBmpFile(CDirSurf*, DDrawMgr*, const char*, DWORD) { return false; }
bool LoadBmp(CDirSurf*, DDrawMgr*, const void*, int) { return false; }
bool LoadBmpFile(CDirSurf*, DDrawMgr*, const char*) { return false; }
bool CreatePcx(CDirSurf*, DDrawMgr*, const void*, int, DWORD) { return false; }
bool CreatePcxFile(CDirSurf*, DDrawMgr*, const char*, DWORD) { return false; }
bool LoadPcx(CDirSurf*, DDrawMgr*, const void*, int) { return false; }
bool LoadPcxFile(CDirSurf*, DDrawMgr*, const char*) { return false; }
bool CreatePid(CDirSurf*, DDrawMgr*, const void*, int, DWORD, long) { return false; }
bool CreatePidFile(CDirSurf*, DDrawMgr*, const char*, DWORD, long) { return false; }
bool LoadPid(CDirSurf*, DDrawMgr*, const void*, int, long) { return false; }
bool LoadPidFile(CDirSurf*, DDrawMgr*, const char*, long) { return false; }
bool CreateJpg(CDirSurf*, DDrawMgr*, const void*, int, DWORD, int) { return false; }
bool CreateJpgFile(CDirSurf*, DDrawMgr*, const char*, DWORD, int) { return false; }
bool LoadJpg(CDirSurf*, DDrawMgr*, const void*, int, int) { return false; }
bool LoadJpgFile(CDirSurf*, DDrawMgr*, const char*, int) { return false; }
bool CreatePng(CDirSurf*, DDrawMgr*, const void*, int, DWORD, int) { return false; }
bool CreatePngFile(CDirSurf*, DDrawMgr*, const char*, DWORD, int) { return false; }
bool LoadPng(CDirSurf*, DDrawMgr*, const void*, int, int) { return false; }
bool LoadPngFile(CDirSurf*, DDrawMgr*, const char*, int) { return false; }
bool CreateJp2(CDirSurf*, DDrawMgr*, const void*, int, DWORD) { return false; }
bool CreateJp2File(CDirSurf*, DDrawMgr*, const char*, DWORD) { return false; }
bool LoadJp2(CDirSurf*, DDrawMgr*, const void*, int) { return false; }
bool LoadJp2File(CDirSurf*, DDrawMgr*, const char*) { return false; }
bool CreateTga(CDirSurf*, DDrawMgr*, const void*, int, DWORD) { return false; }
bool CreateTgaFile(CDirSurf*, DDrawMgr*, const char*, DWORD) { return false; }
bool LoadTga(CDirSurf*, DDrawMgr*, const void*, int) { return false; }
bool LoadTgaFile(CDirSurf*, DDrawMgr*, const char*) { return false; }
bool CreateCustom(CDirSurf*, DDrawMgr*, const void*, int, DWORD) { return false; }
bool CreateCustomFile(CDirSurf*, DDrawMgr*, const char*, DWORD) { return false; }
bool LoadCustom(CDirSurf*, DDrawMgr*, const void*, int) { return false; }
bool LoadCustomFile(CDirSurf*, DDrawMgr*, const char*) { return false; }
bool CreateFromCDibImage(CDirSurf*, DDrawMgr*, CDibImage*, int, DWORD) { return false; }
bool LoadFromCDibImage(CDirSurf*, DDrawMgr*, CDibImage*, int) { return false; }
bool LoadBmpFromResource(CDirSurf*, DDrawMgr*, const char*, DWORD) { return false; }
const char* GetCustomDecoderExtension() { return nullptr; }
