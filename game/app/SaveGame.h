// Saved games: one 210000-byte scrambled file per profile and game mode in the data folder.
//
// File image: the scrambled snapshot (a zero-terminated text of lower-case letters, 2 * length + 4
// bytes at most) with the format version 31 at byte 209905 and the game mode (0 or 1) at byte 209910.
// Every path comes from CUser::GetSaveFilePath of the current user, so a profile whose Guid is not a
// plain hexadecimal-and-"-" text gets no file at all (the call is false and logged).
//
// A save is written by the platform's writer thread (platform/FileWriter.h) to "<file>.tmp", flushed to the
// disk and then renamed over the save, so a failed save (short write, full disk, refused rename) keeps the
// previous save byte for byte; only a save that the game must no longer resume goes when its replacement
// fails (QueueSaveGameReplacingOld). A save made during play is queued and the frame goes on; reads of the file
// (LoadGame, SaveGameExists) and its deletion take the queued save into account.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/Win32Types.h"

class CSavedGames {
public:
  static constexpr int kImageSize = 210000;
  static constexpr int kVersionOffset = 209905;
  static constexpr int kModeOffset = 209910;
  static constexpr int kVersion = 31;
  // Longest snapshot whose scrambled text ends before the version stamp.
  static constexpr int kMaxSnapshot = 104950;
  static constexpr int kScoreNameMax = 17;

  // Writes the running game into buffer and returns the position after its last byte. Stands for the
  // play state's SaveGame; null while no play state exists.
  using SnapshotWriter = BYTE* (*)(BYTE* buffer);
  // Starts the play state after a load (it then reads the snapshot because LoadPending is set).
  using PlayStarter = bool (*)();

  CSavedGames();

  // Needs a play state and a ready scene: the play state writes its snapshot into the buffer and the
  // stored length (g_nStoredSaveLength) becomes its size. False when the snapshot would not fit.
  bool StoreGame();
  // Needs a stored snapshot and a ready scene: the current mode's file gets the scrambled snapshot, and the
  // call waits until it is on the disk. False (and the previous save kept) for a snapshot above kMaxSnapshot
  // bytes, a bad path, or any file failure.
  bool SaveGame();
  // The same save queued for the writer thread: no wait on the disk. False when there is nothing to save or
  // it is refused as SaveGame refuses it; a failure of the write itself keeps the previous save.
  bool QueueSaveGame();
  // QueueSaveGame (when stored: the snapshot was just stored) for a save that replaces one the game must no
  // longer resume (a level's pass replaces the save of that level in play): should this save not be on the
  // disk by the time the writes queued after it begin (not stored, refused, failed on a full disk, or taken
  // over by a later save), the older file is removed in its place, so that it never outlives what is written
  // after it (the profile that records the pass). True when the save was queued.
  bool QueueSaveGameReplacingOld(bool stored);
  // Reads the current mode's file, checks size, version and mode, sets the game mode, unscrambles the
  // snapshot, sets LoadPending and starts the play state. False (LoadPending untouched) on any failure.
  bool LoadGame();
  // Whether the file of mode 0 or 1 opens for reading.
  bool SaveGameExists(int mode);
  // Removes the file of that mode and a temporary left by an interrupted save; true when the save went.
  bool DeleteSaveGame(int mode);
  // The current profile's score name: at most 17 characters are kept.
  void SetScoreName(const char* name);
  const char* GetScoreName();

  // The snapshot buffer (its first g_nStoredSaveLength bytes are the stored snapshot).
  BYTE* GetSnapshot() { return m_snapshot; }
  // Set by a successful load; the play state clears it when it has loaded the snapshot.
  BYTE LoadPending;

  // Replaceable calls: the play state's snapshot writer (null: no play state) and the start of play after a
  // load (default: state 4 through the state manager).
  SnapshotWriter WriteSnapshot;
  PlayStarter StartPlay;

private:
  // The scrambled, stamped image of the stored snapshot queued for the current mode's file, whose path goes
  // into path (kPathSize bytes); false when refused.
  bool QueueImage(char* path);
  // The path of mode for the current user (made sure to exist); logs and returns false when refused.
  bool GetPath(char* out, int mode, const char* caller);

  BYTE m_snapshot[kImageSize];
  BYTE m_image[kImageSize + 1];
};

extern CSavedGames g_SavedGames;

// The temporaries that saves stopped midway by a kill or a power cut left in the data folder ("<save>.tmp",
// 210000 bytes each), deleted; the saves themselves stay. For start-up, once this process alone runs on the
// data folder. How many were deleted.
int RemoveStaleSaveTemporaries();

// What a save image holds, as LoadGame checks it.
enum class SaveImageStatus { kOk, kShortRead, kVersionMismatch, kInvalidMode, kDecryptFailed };

// Checks size bytes of a save file as LoadGame does, in its order (size, version, mode, unscramble), without
// touching the game. *versionOut gets the version byte (signed) once the size passed, *modeOut the mode once
// it passed, and the snapshot (at most kImageSize bytes) with its length on success. Reads nothing past
// size; the unscrambler gets a copy with a zero byte after the image. A text that unscrambles to more than
// kMaxSnapshot bytes (one that runs into the stamps) is kDecryptFailed.
SaveImageStatus CheckSaveImage(const BYTE* data, size_t size, BYTE* snapshot, int* versionOut, int* modeOut,
                               int* lengthOut);
