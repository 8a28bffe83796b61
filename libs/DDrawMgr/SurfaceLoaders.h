// Image loaders into surfaces: each format has a create form (makes the surface at the image's size with
// the creation flags, then fills it) and a fill form (the surface exists and has the image's size), each
// from memory or from a file. All return true on success and leave the surface as it was on failure.
#pragma once

#include "platform/DDraw.h"

class CDirSurf;
class CDibImage;
class DDrawMgr;

bool CreateBmp(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags);
bool CreateBmpFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags);
bool LoadBmp(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size);
bool LoadBmpFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName);
bool CreatePcx(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags);
bool CreatePcxFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags);
bool LoadPcx(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size);
bool LoadPcxFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName);
bool CreatePid(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags, long colourKey);
bool CreatePidFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags, long colourKey);
bool LoadPid(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, long colourKey);
bool LoadPidFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, long colourKey);
bool CreateJpg(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags, int targetDepth);
bool CreateJpgFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags, int targetDepth);
bool LoadJpg(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, int targetDepth);
bool LoadJpgFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, int targetDepth);
bool CreatePng(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags, int targetDepth);
bool CreatePngFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags, int targetDepth);
bool LoadPng(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, int targetDepth);
bool LoadPngFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, int targetDepth);
bool CreateJp2(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags);
bool CreateJp2File(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags);
bool LoadJp2(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size);
bool LoadJp2File(CDirSurf* surface, DDrawMgr* mgr, const char* fileName);
bool CreateTga(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags);
bool CreateTgaFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags);
bool LoadTga(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size);
bool LoadTgaFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName);
bool CreateCustom(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size, DWORD creationFlags);
bool CreateCustomFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName, DWORD creationFlags);
bool LoadCustom(CDirSurf* surface, DDrawMgr* mgr, const void* data, int size);
bool LoadCustomFile(CDirSurf* surface, DDrawMgr* mgr, const char* fileName);
bool CreateFromCDibImage(CDirSurf* surface, DDrawMgr* mgr, CDibImage* image, int size, DWORD creationFlags);
bool LoadFromCDibImage(CDirSurf* surface, DDrawMgr* mgr, CDibImage* image, int size);
// An 8-bit bitmap resource of the executable, copied without conversion.
bool LoadBmpFromResource(CDirSurf* surface, DDrawMgr* mgr, const char* resourceName, DWORD creationFlags);
// The file extension claimed by the registered custom decoder (such as ".ZIM"), or null when none is.
const char* GetCustomDecoderExtension();
