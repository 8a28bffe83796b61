// Settings files in the INI form of the Windows private-profile calls: "[section]" lines and
// "key=value" lines under them, section and key names compared without case.
//
// What callers may rely on:
// - A write replaces the whole file in one step (written beside it into a temporary of its own, made with
//   exclusive create, synced, then renamed over it), so a failed write leaves the old file and two writers
//   never mix their lines. Every rewrite reads the file as it is on disk at that moment, so another
//   program's changes to other keys are kept. The rewrites of one process are made one at a time by its
//   writer thread (platform/WriterThread.h); a caller that must not wait on the disk queues its changes
//   (QueuePrivateProfileChangesA) and the writer makes them in a later rewrite.
// - A read sees every change of this process, written or still queued. Outside a read batch
//   (CProfileReadBatch) a read parses the file afresh; inside one, every read of that file answers from one
//   parse, so reading many keys costs one pass over the file however large it is.
// - Files go through Win32File's path resolution when they are read or written. What this process has queued
//   or batched is known by the path as given ("\\" and "/" alike): name one file with one spelling.
//   Lines may end in CR LF or LF, or in CR in a file that holds no LF; a file that starts with a byte-order mark
//   is read as UTF-16 (either byte order), its text as UTF-8. A rewrite keeps the file's form (UTF-16 of its
//   byte order, CR-only lines; 8-bit files get CR LF); a file it could not write back as it read it (UTF-16 cut
//   in the middle of a character, or holding a lone surrogate) is first copied as it is beside itself
//   ("<file>.damaged.bak"), then written as it was read (platform/ProfileRewrite.h).
// - A file that is there but that this process cannot read (another user's, a read error) reads as empty and
//   is never written over: each write of it fails and leaves it byte for byte, for the rest of the process
//   (until the file writes are reopened), even once it could be read, as what was changed meanwhile was changed
//   without its contents. The failure is recorded as kUnreadable.
// - Each rewrite's outcome is recorded by the file's resolved path (platform/WriteFailures.h).
// - Values may be long (at least 786431 characters on one line).
// - Reading trims blanks around names and values and removes one pair of matching quotes ('' or
//   "") around a value; the first matching section and key win.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/FileWriter.h"
#include "platform/Win32Types.h"

// The value of section/key copied into out (at most size - 1 characters and a zero); the count of
// characters copied is returned. A missing section, key or file gives the default (null: "")
// without its trailing blanks. A null key lists the section's key names, a null section the section
// names: each name ends with a zero, the list with another; when the list does not fit it is cut and
// size - 2 is returned. Nothing is written and 0 returned when out is null or size is 0.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size, LPCSTR file);

// The value of section/key read as a decimal number (optional sign; "0x" for hexadecimal) up to its
// first character that is not a digit; 0 for a value that does not start with a number; the
// default when the key is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);

// Sets section/key to value, adding the section (at the end of the file) and the key (after the
// section's last entry) when they are missing and creating the file when needed. A null value
// deletes the key; a null key deletes the whole section. FALSE for a null section or file, for a
// section, key or value holding CR or LF (the file is left untouched), or when the file cannot be
// written.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// Replaces the whole section with the entries of pairs ("key=value" texts, each ending with a zero, the
// list with another), adding the section at the end of the file when it is missing: one rewrite of the
// file, so a writer killed at any instant leaves the old section or the new one whole, never a mix. Keys
// the section held that the list lacks are gone afterwards. FALSE for a null section, pairs or file, for
// an entry without "=" or holding CR or LF (the file is left untouched), or when the file cannot be
// written.
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR pairs, LPCSTR file);

// One change of a settings file for WritePrivateProfileChangesA. With pairs, the whole section replaced as
// WritePrivateProfileSectionA replaces it (key and value unused); else the key set to value as
// WritePrivateProfileStringA sets it (a null value deletes the key, a null key the whole section).
struct ProfileChange {
  LPCSTR section;
  LPCSTR key;
  LPCSTR value;
  LPCSTR pairs;
};

// Every change of the list, in order, in one rewrite of the file: a writer killed at any instant leaves the
// file as it was before all of them or as it is after all of them, never a part. The call waits for the
// rewrite (which also makes the changes queued before it). FALSE, with the file left untouched, for a null
// file, a null list with a count above 0, a change either single call refuses, when the file cannot be
// written, or when the writer thread refuses the rewrite or closes before it is made (it never waits for a
// closed writer). A count of 0 writes nothing and answers TRUE.
BOOL WritePrivateProfileChangesA(const ProfileChange* changes, int count, LPCSTR file);

// The same changes queued for the writer thread, for a caller that must not wait on the disk (the game's
// frame): checked as WritePrivateProfileChangesA checks them (FALSE, nothing queued, for a list it refuses),
// seen at once by this process's reads, and written soon after in one rewrite, alone or with changes queued
// after them but never split: a kill leaves all of one call's changes or none. A rewrite that fails is made
// again some seconds later (platform/ProfileRetry.h says when), or at once when more changes come or a flush
// asks. While rewrites fail the changes are kept in memory, a later change of a key superseding an earlier one
// (and a section replaced or deleted every earlier change of it), so what is kept stays bounded by the keys
// changed. FALSE, nothing queued, also when the writer thread refuses the work (it has closed). No disk access.
BOOL QueuePrivateProfileChangesA(const ProfileChange* changes, int count, LPCSTR file);

// Waits until the changes queued for file (null: for every file) have had a rewrite that began after the call:
// one waiting for its retry is made at once, and one is posted where none waits. TRUE when nothing is left
// unwritten; FALSE only when that rewrite failed (or changes came meanwhile). A test calls it before it reads
// the file's bytes itself.
BOOL FlushPrivateProfileWrites(LPCSTR file);

// While one lives, the process's reads of file answer from one parse of it (with this process's changes);
// scopes nest and may overlap. For readers of many keys, such as the game's start-up.
class CProfileReadBatch {
public:
  explicit CProfileReadBatch(LPCSTR file);
  ~CProfileReadBatch();
  CProfileReadBatch(const CProfileReadBatch&) = delete;
  CProfileReadBatch& operator=(const CProfileReadBatch&) = delete;

private:
  std::string m_path;
};

// The steps of one rewrite, in order, for the test seam below.
// A rewrite is a whole-file replacement and takes its steps.
using ProfileWriteStep = FileWriteStep;
constexpr ProfileWriteStep kProfileStepTempCreated = kFileStepTempCreated;
constexpr ProfileWriteStep kProfileStepHalfWritten = kFileStepHalfWritten;
constexpr ProfileWriteStep kProfileStepAllWritten = kFileStepAllWritten;
constexpr ProfileWriteStep kProfileStepSynced = kFileStepSynced;
constexpr ProfileWriteStep kProfileStepRenamed = kFileStepRenamed;
// Test seam: while set, every rewrite asks it at each step (on the writer thread); when it answers false the
// writer stops there as a writer killed at that instant stops (its temporary left as it is, nothing undone)
// and the write answers FALSE (a queued write is then made again later). Null: no seam.
void PlatformSetProfileWriteSeam(bool (*seam)(int step));

// Test seam: while set, every read of file (named as its reads name it) fails as the read of another user's file
// of mode 0600 fails, whoever runs the process (root reads every file): the file is there and its contents cannot
// be seen. Null: no seam.
void PlatformSetProfileReadRefused(LPCSTR file);

// Test seam: how many times this process has parsed a settings file to answer reads (a read batch parses once,
// a read outside one once per read; the writer's rewrites are not counted).
uint64_t PlatformProfileReadParses();
// The same count for one file, named as its reads name it ("\\" and "/" alike).
uint64_t PlatformProfileReadParsesOf(LPCSTR file);

// Test seam: how many changes this process holds for file, waiting for a rewrite that goes through; *batches
// (when given) gets in how many batches.
size_t PlatformProfilePendingChanges(LPCSTR file, size_t* batches);

// The temporaries that writers of file left behind when they were killed mid-write ("<file>.new.<pid>.<n>"
// beside it, whose process no longer runs) are deleted; those of running processes, this one's included,
// are left alone. Called at start-up before the settings are read. Answers how many were deleted.
int RemoveStaleProfileTemporaries(LPCSTR file);
