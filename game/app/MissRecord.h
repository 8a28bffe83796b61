// The record of every lookup that missed while the game ran: image sets and frames, sounds, animations,
// fonts (the default face stood in), talk topics, localised texts (the default stood in) and
// conversions the checked formatter printed as text. It shows what the data set lacks: with logging on,
// the first miss of a name writes one log line. Init hooks it to the engine's miss reports
// (engine/core/ZekMissHook.h) and starts an empty record; Term unhooks it, leaving the record readable
// until the next Init.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/ZekMissHook.h"

class CMissRecord {
 public:
  struct Entry {
    ZekMissKind kind;
    std::string name;
    int number;  // the frame of an image-frame miss, -1 else
    int count;   // misses of this name so far
  };

  bool Init();
  void Term();

  // Adds one miss; the first of its kind, name and number writes the log line.
  void Record(ZekMissKind kind, const char* name, int number);
  // The misses in the order first met.
  std::vector<Entry> GetEntries() const;
  void Clear();

  // "image set", "image frame", "sound", "animation", "font", "talk topic", "text", "format".
  static const char* KindName(ZekMissKind kind);

 private:
  mutable std::mutex m_lock;
  std::vector<Entry> m_entries;
};

extern CMissRecord g_MissRecord;
