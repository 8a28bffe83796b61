/*
 * Turns a small text score into timed notes and writes them as a Standard MIDI File. Parse strips
 * comments, splits each line into words (cutting "|" loose) and feeds them to Reader::Line, which
 * records parts, comp and beat patterns, sections of chord bars and melody tokens, and the form.
 * Reader::Finish runs only after every line is read: it lays the sections end to end in form
 * order, and Emit turns their melodies and patterns into Notes, checking bar lengths and caps.
 * Parts must come before the first section, and patterns given before any section apply to all
 * sections. ToMidi and PassFrames then read the finished Score.
 */
#include "tools/tonegen/Score.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace score {
namespace {

// Bounds that keep a hostile score small: a few minutes of music, a handful of voices.
constexpr int kMaxParts = 15;
// At the tempo ceiling of 300 a minute holds 300 quarters, so 3000 quarters of ticks is ten
// minutes; Finish checks the running position against it after each section.
constexpr int64_t kMaxPassTicks = int64_t{kTicksPerQuarter} * 300 * 10;  // ten minutes at the fastest tempo
constexpr size_t kMaxSteps = 64;
constexpr size_t kMaxNotes = 200000;

// ChordTone reads intervals[0] as the third and intervals[1] as the fifth, so every quality in
// kQualities carries at least two.
struct Chord {
  int root = 0;                // pitch class
  std::vector<int> intervals;  // from the root: third, fifth, seventh or sixth, ninth
};

// Each step is one character stored as a one-character string; Emit spreads the steps evenly over
// each bar of a section.
struct Pattern {
  std::string part;
  int drum = -1;  // a key of the percussion channel, -1 for a comp pattern
  std::vector<std::string> steps;
};

// Each bar holds 1, 2 or 4 chords, and the number of bars sets the section's length.
struct Section {
  std::vector<std::vector<Chord>> bars;
  std::map<std::string, std::vector<std::string>> notes;  // part -> tokens with "|" kept
  std::vector<Pattern> patterns;
};

// Drum names a beat line accepts, with the key each one writes on the kit's channel.
const struct {
  const char* name;
  int key;
} kDrums[] = {{"kick", 36},   {"snare", 38},   {"rim", 37},     {"clap", 39},    {"hat", 42},
              {"ohat", 46},   {"pedal", 44},   {"ride", 51},    {"bell", 53},    {"crash", 49},
              {"tamb", 54},   {"shaker", 70},  {"cowbell", 56}, {"clave", 75},   {"block", 77},
              {"hiblock", 76}, {"tomlo", 45},  {"tommid", 47},  {"tomhi", 50},   {"conga", 64},
              {"hiconga", 63}, {"bongo", 61},  {"hibongo", 60}, {"triangle", 81}};

// Chord suffixes matched exactly against the text after the root; the empty name matches a bare
// root such as "G".
const struct {
  const char* name;
  std::vector<int> intervals;
} kQualities[] = {{"", {4, 7}},          {"m", {3, 7}},      {"7", {4, 7, 10}},  {"maj7", {4, 7, 11}},
                  {"m7", {3, 7, 10}},    {"6", {4, 7, 9}},   {"m6", {3, 7, 9}},  {"sus2", {2, 7}},
                  {"sus4", {5, 7}},      {"dim", {3, 6}},    {"add9", {4, 7, 14}}};

// Accepts only text that strtol consumes completely and that lies in [lo, hi]; "12x" and "" fail
// and leave *out untouched.
bool ToInt(const std::string& text, int lo, int hi, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

int PitchClass(char letter) {
  // Semitones above C, indexed from 'a'; the caller must pass a lowercase letter from a to g.
  static const int kClasses[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  return kClasses[letter - 'a'];
}

// "Bbm7" gives root 11 - 1 = 10 and intervals 3, 7, 10; "Cb" gives -1, which (root + 12) % 12
// wraps to 11; an unknown suffix fails.
bool ParseChord(const std::string& text, Chord* chord) {
  if (text.empty()) return false;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  if (letter < 'a' || letter > 'g') return false;
  int root = PitchClass(letter);
  size_t at = 1;
  if (at < text.size() && (text[at] == '#' || text[at] == 'b')) root += text[at++] == '#' ? 1 : -1;
  const std::string quality = text.substr(at);
  for (const auto& q : kQualities)
    if (quality == q.name) {
      chord->root = (root + 12) % 12;
      chord->intervals = q.intervals;
      return true;
    }
  return false;
}

// "e5/8." and friends; *length keeps the last length when the token gives none.
bool ParseNote(const std::string& token, int* key, int64_t* length, bool* tie) {
  // A trailing '~' ties this note into the next token; a tied rest is refused below.
  std::string t = token;
  *tie = !t.empty() && t.back() == '~';
  if (*tie) t.pop_back();
  const size_t slash = t.find('/');
  const std::string pitch = t.substr(0, slash);
  if (slash != std::string::npos) {
    std::string d = t.substr(slash + 1);
    bool dotted = false, triplet = false;
    // Dots and 't' may come in either order after the denominator, and repeating one has no
    // further effect.
    while (!d.empty() && (d.back() == '.' || d.back() == 't')) {
      (d.back() == '.' ? dotted : triplet) = true;
      d.pop_back();
    }
    int denominator = 0;
    // The bit test clears the lowest set bit, so only powers of two pass: 8 & 7 is 0, while 12 &
    // 11 is 8 and fails.
    if (!ToInt(d, 1, 32, &denominator) || (denominator & (denominator - 1)) != 0) return false;
    // With Q ticks a quarter, "/8" gives Q/2, "/8." gives 3Q/4 and "/4t" gives 2Q/3.
    int64_t ticks = int64_t{kTicksPerQuarter} * 4 / denominator;
    if (dotted) ticks = ticks * 3 / 2;
    if (triplet) ticks = ticks * 2 / 3;
    *length = ticks;
  }
  // Without a slash the caller's length stands: NotesLine starts every token at a quarter, while
  // Emit keeps the previous token's length, so in "c4/8 d4" the d4 is played as an eighth.
  if (*length <= 0) return false;
  if (pitch == "r") {
    *key = -1;
    return !*tie;
  }
  // The pitch is a lowercase letter, an optional accidental, then one octave digit; size() >= 2
  // makes pitch[1] readable.
  if (pitch.size() < 2 || pitch[0] < 'a' || pitch[0] > 'g') return false;
  int k = PitchClass(pitch[0]);
  size_t at = 1;
  if (pitch[at] == '#' || pitch[at] == 'b') k += pitch[at++] == '#' ? 1 : -1;
  int octave = 0;
  if (!ToInt(pitch.substr(at), 0, 9, &octave)) return false;
  *key = (octave + 1) * 12 + k;
  return *key >= 0 && *key <= 127;
}

// The key a comp step plays for one chord tone, placed around the part's octave so that the voicing moves
// little from chord to chord.
int ChordTone(const Chord& chord, const Part& part, char step) {
  // With oct 4 the base is 60 and the centre 66: a G root (67) drops to 55, an F# root stays at
  // 66, so roots lie from G below up to F#.
  const int centre = (part.octave + 1) * 12 + 6;
  int root = (part.octave + 1) * 12 + chord.root;
  if (root > centre) root -= 12;
  switch (step) {
    case '1': return root;
    // A sus chord's 2 or 4 sits in the '3' slot; '7' falls back to the octave for a triad, and for
    // add9 it plays the 14.
    case '3': return root + chord.intervals[0];
    case '5': return root + chord.intervals[1];
    case '7': return root + (chord.intervals.size() > 2 ? chord.intervals[2] : 12);
    case '9': return root + 14;
    case '8': return root + 12;
    case 'L': return root - 12;
    // 'c' is handled in Emit; Add ignores the -1 returned for any other character.
    default: return -1;
  }
}

// Holds the sections by name, their declaration order, the form, patterns given before any
// section, and the section that chords, notes and patterns lines currently write into.
class Reader {
public:
  explicit Reader(Score* s) : m_score(s) {}

  // Parse never passes an empty word list, so w[0] is always present.
  bool Line(std::vector<std::string> w, std::string* error) {
    const std::string& verb = w[0];
    if (verb == "tempo") return w.size() == 2 && ToInt(w[1], 20, 300, &m_score->tempo) ? true : Fail(error, "tempo wants 20..300");
    if (verb == "meter") return Meter(w, error);
    // The assignment yields true, which becomes the return value.
    if (verb == "loop") return w.size() == 1 ? (m_score->loop = true) : Fail(error, "loop takes nothing");
    if (verb == "level") return Level(w, error);
    if (verb == "part") return PartLine(w, error);
    if (verb == "comp" || verb == "beat") return PatternLine(w, error);
    if (verb == "section") {
      // A name may be declared only once. m_current points into the map, which stays valid because
      // std::map nodes do not move when others are inserted.
      if (w.size() != 2 || m_sections.count(w[1])) return Fail(error, "section wants a new name");
      m_current = &m_sections[w[1]];
      m_order.push_back(w[1]);
      return true;
    }
    if (verb == "chords") return ChordsLine(w, error);
    if (verb == "notes") return NotesLine(w, error);
    if (verb == "form") {
      // Only one form line is allowed, but a name may repeat in it, so "form a b a" plays a twice.
      if (w.size() < 2 || !m_form.empty()) return Fail(error, "one form line naming sections");
      for (size_t i = 1; i < w.size(); ++i) {
        if (!m_sections.count(w[i])) return Fail(error, "no section " + w[i]);
        m_form.push_back(w[i]);
      }
      return m_form.size() <= 64 ? true : Fail(error, "a form of at most 64 sections");
    }
    return Fail(error, "unknown word \"" + verb + "\"");
  }

  // Without a form, each section plays once in declaration order; each section starts where the
  // previous one ends.
  bool Finish(std::string* error) {
    if (m_form.empty()) m_form = m_order;
    if (m_form.empty()) return Fail(error, "no section");
    int64_t at = 0;
    for (const std::string& name : m_form) {
      const Section& sec = m_sections[name];
      if (sec.bars.empty()) return Fail(error, "section " + name + " has no chords");
      if (!Emit(name, sec, at, error)) return false;
      at += static_cast<int64_t>(sec.bars.size()) * m_score->barTicks;
      // Checked after each section, so the total never runs far past the cap; the note cap is
      // flagged by Add and reported here.
      if (at > kMaxPassTicks) return Fail(error, "longer than ten minutes");
      if (m_tooMany) return Fail(error, "more than 200000 notes");
    }
    m_score->lengthTicks = at;
    return true;
  }

private:
  static bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
  }

  // N alone counts quarters, and N/8 counts eighths: 6/8 gives 6 * Q * 4 / 8 = 3Q a bar. Bars are
  // measured only in Finish, so the last meter line sets every bar.
  bool Meter(const std::vector<std::string>& w, std::string* error) {
    if (w.size() != 2) return Fail(error, "meter wants N or N/D");
    const size_t slash = w[1].find('/');
    int beats = 0, unit = 4;
    if (!ToInt(w[1].substr(0, slash), 1, 16, &beats) ||
        (slash != std::string::npos && (!ToInt(w[1].substr(slash + 1), 4, 8, &unit) || (unit != 4 && unit != 8))))
      return Fail(error, "meter wants N (1..16) or N/4 or N/8");
    m_score->barTicks = int64_t{beats} * kTicksPerQuarter * 4 / unit;
    return true;
  }

  bool Level(const std::vector<std::string>& w, std::string* error) {
    if (w.size() == 2 && w[1] == "music") m_score->level = Level::kMusic;
    else if (w.size() == 2 && w[1] == "cue") m_score->level = Level::kCue;
    else if (w.size() == 2 && w[1] == "ambience") m_score->level = Level::kAmbience;
    else return Fail(error, "level is music, cue or ambience");
    return true;
  }

  Part* FindPart(const std::string& name) {
    for (Part& p : m_score->parts)
      if (p.name == name) return &p;
    return nullptr;
  }

  // A kit takes channel 9 and an optional program number. Pitched parts count only the pitched
  // parts before them and skip 9, so the tenth pitched part lands on 10.
  bool PartLine(const std::vector<std::string>& w, std::string* error) {
    if (m_current) return Fail(error, "parts come before the sections");
    if (w.size() < 3 || FindPart(w[1])) return Fail(error, "part wants a new NAME and a PROGRAM");
    if (m_score->parts.size() >= kMaxParts) return Fail(error, "at most 15 parts");
    Part p;
    p.name = w[1];
    size_t at = 3;
    if (w[2] == "kit") {
      p.kit = true;
      p.channel = 9;
      // A digit-led word is taken as the program only if it is in range; otherwise it is read as
      // an option key.
      if (at < w.size() && std::isdigit(static_cast<unsigned char>(w[at][0])) && ToInt(w[at], 0, 127, &p.program)) ++at;
    } else if (!ToInt(w[2], 0, 127, &p.program)) {
      return Fail(error, "PROGRAM is 0..127 or kit");
    } else {
      int channel = 0;
      for (const Part& other : m_score->parts) channel += other.kit ? 0 : 1;
      p.channel = channel >= 9 ? channel + 1 : channel;
    }
    // Options come as key and value pairs; a repeated key overrides the earlier one.
    for (; at < w.size(); at += 2) {
      if (at + 1 >= w.size()) return Fail(error, "part option " + w[at] + " wants a value");
      const std::string& key = w[at];
      const std::string& value = w[at + 1];
      const bool ok = key == "vol"   ? ToInt(value, 0, 127, &p.volume)
                      : key == "pan" ? ToInt(value, -64, 63, &p.pan)
                      : key == "rev" ? ToInt(value, 0, 127, &p.reverb)
                      : key == "oct" ? ToInt(value, 1, 8, &p.octave)
                      : key == "vel" ? ToInt(value, 1, 127, &p.velocity)
                                     : false;
      if (!ok) return Fail(error, "bad part option " + key + " " + value);
    }
    // Only one kit is allowed, since both would share channel 9.
    for (const Part& other : m_score->parts)
      if (other.kit && p.kit) return Fail(error, "one kit a score");
    m_score->parts.push_back(p);
    return true;
  }

  // Step words are joined, so "x.x. x.x." makes eight steps. "comp PART off" stores an empty
  // pattern, which in a section replaces that part's global patterns while playing nothing.
  bool PatternLine(const std::vector<std::string>& w, std::string* error) {
    const bool beat = w[0] == "beat";
    if (w.size() < (beat ? 4u : 3u)) return Fail(error, w[0] + " wants a part and its steps");
    const Part* part = FindPart(w[1]);
    if (!part || part->kit != beat) return Fail(error, w[0] + " names no " + (beat ? "kit" : "pitched") + " part " + w[1]);
    Pattern p;
    p.part = w[1];
    size_t at = 2;
    if (beat) {
      for (const auto& d : kDrums)
        if (w[2] == d.name) p.drum = d.key;
      if (p.drum < 0) return Fail(error, "unknown drum " + w[2]);
      at = 3;
    }
    const bool off = !beat && w.size() == 3 && w[2] == "off";
    for (size_t i = at; i < w.size() && !off; ++i)
      for (char c : w[i]) {
        const std::string allowed = beat ? "xXo." : "135798Lc-.";
        if (allowed.find(c) == std::string::npos) return Fail(error, std::string("unknown step ") + c);
        p.steps.push_back(std::string(1, c));
      }
    if (!off && (p.steps.empty() || p.steps.size() > kMaxSteps)) return Fail(error, "1 to 64 steps a bar");
    // Patterns given before the first section go to m_global and serve every section that has none
    // of its own for that part.
    std::vector<Pattern>& list = m_current ? m_current->patterns : m_global;
    if (list.size() >= 64) return Fail(error, "at most 64 patterns a section");
    list.push_back(p);
    return true;
  }

  // "C | Am F | G7" makes three bars. An empty bar between two bar lines is skipped, and several
  // chords lines extend the same section.
  bool ChordsLine(const std::vector<std::string>& w, std::string* error) {
    if (!m_current) return Fail(error, "chords belong to a section");
    std::vector<Chord> bar;
    auto close = [&]() {
      if (bar.empty()) return true;
      if (bar.size() != 1 && bar.size() != 2 && bar.size() != 4) return false;
      m_current->bars.push_back(bar);
      bar.clear();
      return m_current->bars.size() <= 256;
    };
    for (size_t i = 1; i < w.size(); ++i) {
      if (w[i] == "|") {
        if (!close()) return Fail(error, "a bar holds 1, 2 or 4 chords; a section at most 256 bars");
        continue;
      }
      Chord c;
      if (!ParseChord(w[i], &c)) return Fail(error, "unknown chord " + w[i]);
      bar.push_back(c);
    }
    if (!close()) return Fail(error, "a bar holds 1, 2 or 4 chords");
    return true;
  }

  // Tokens are only checked here and kept as text; timing against the bars waits for Emit, once
  // the meter and all chords are known.
  bool NotesLine(const std::vector<std::string>& w, std::string* error) {
    if (!m_current) return Fail(error, "notes belong to a section");
    if (w.size() < 2 || !FindPart(w[1]) || FindPart(w[1])->kit) return Fail(error, "notes name a pitched part");
    std::vector<std::string>& tokens = m_current->notes[w[1]];
    for (size_t i = 2; i < w.size(); ++i) {
      int key = 0;
      int64_t length = kTicksPerQuarter;
      bool tie = false;
      if (w[i] != "|" && !ParseNote(w[i], &key, &length, &tie)) return Fail(error, "cannot read note " + w[i]);
      if (tokens.size() > 100000) return Fail(error, "too many notes");
      tokens.push_back(w[i]);
    }
    return true;
  }

  // Ticks count from the start of the piece; this works because every section starts on a whole
  // bar.
  int Accent(int64_t tick) const {
    if (tick % m_score->barTicks == 0) return 10;
    return tick % kTicksPerQuarter == 0 ? 4 : 0;
  }

  // Notes outside the key range or of no length are dropped silently; past the cap it only sets a
  // flag, which Finish reports after the section.
  void Add(int64_t tick, int64_t length, const Part& part, int key, int velocity) {
    if (key < 0 || key > 127 || length <= 0) return;
    if (m_score->notes.size() >= kMaxNotes) {
      m_tooMany = true;
      return;
    }
    m_score->notes.push_back({tick, length, part.channel, key, std::clamp(velocity, 1, 127)});
  }

  bool Emit(const std::string& name, const Section& sec, int64_t start, std::string* error) {
    const int64_t bar = m_score->barTicks;
    const int64_t end = start + static_cast<int64_t>(sec.bars.size()) * bar;
    // Melodies: bar lengths checked, tied notes joined.
    for (const auto& [partName, tokens] : sec.notes) {
      const Part& part = *FindPart(partName);
      // The length carries from token to token, as ParseNote expects.
      int64_t at = start, barStart = start, length = kTicksPerQuarter;
      int64_t tiedFrom = -1;
      int tiedKey = -1;
      // A bar line passes at the start of a bar (so leading or doubled bar lines are accepted) or
      // exactly one bar after the last one.
      auto closeBar = [&]() {
        if (at == barStart) return true;
        if (at != barStart + bar) return false;
        barStart = at;
        return true;
      };
      for (const std::string& t : tokens) {
        if (t == "|") {
          if (!closeBar()) return Fail(error, "section " + name + ", part " + partName + ": a bar that is not one bar long");
          continue;
        }
        int key = 0;
        bool tie = false;
        ParseNote(t, &key, &length, &tie);
        if (tiedFrom >= 0 && key != tiedKey) return Fail(error, "section " + name + ": a tie into another pitch at " + t);
        // A tied run sounds from its first token to the end of the current one: "c4/4~ c4/4"
        // becomes one note two quarters long.
        const int64_t from = tiedFrom >= 0 ? tiedFrom : at;
        at += length;
        if (at > end) return Fail(error, "section " + name + ", part " + partName + ": more notes than chords");
        if (tie) {
          tiedFrom = from;
          tiedKey = key;
        } else {
          Add(from, at - from, part, key, part.velocity + Accent(from));
          tiedFrom = -1;
        }
      }
      // The notes must end on a bar line, fill the whole section and leave no tie open.
      if (!closeBar() || at != end || tiedFrom >= 0)
        return Fail(error, "section " + name + ", part " + partName + ": the notes do not cover the section's chords");
    }
    // Patterns: the section's own for a part replace the piece's.
    for (const Part& part : m_score->parts) {
      // A part's patterns from this section replace all of its global ones.
      std::vector<const Pattern*> use;
      for (const Pattern& p : sec.patterns)
        if (p.part == part.name) use.push_back(&p);
      if (use.empty())
        for (const Pattern& p : m_global)
          if (p.part == part.name) use.push_back(&p);
      for (const Pattern* p : use) {
        if (p->steps.empty()) continue;
        const int64_t n = static_cast<int64_t>(p->steps.size());
        for (size_t b = 0; b < sec.bars.size(); ++b) {
          const int64_t barAt = start + static_cast<int64_t>(b) * bar;
          const std::vector<Chord>& chords = sec.bars[b];
          for (int64_t i = 0; i < n; ++i) {
            const char c = p->steps[static_cast<size_t>(i)][0];
            if (c == '.' || c == '-') continue;
            // Step i of n starts at bar * i / n, rounded down, so rounding never accumulates
            // across steps.
            const int64_t tick = barAt + bar * i / n;
            int64_t j = i + 1;
            while (j < n && p->steps[static_cast<size_t>(j)][0] == '-') ++j;
            const int64_t length = bar * j / n - bar * i / n;
            if (p->drum >= 0) {
              const int velocity = c == 'X' ? part.velocity + 20 : c == 'o' ? part.velocity - 35 : part.velocity;
              // Drum hits are cut to a sixteenth at most; 'X' adds 20 and 'o' takes 35, and the
              // accent is halved.
              Add(tick, std::min<int64_t>(length, kTicksPerQuarter / 4), part, p->drum, velocity + Accent(tick) / 2);
              continue;
            }
            // A step uses the chord that covers its share of the bar: with two chords and eight
            // steps, steps 0 to 3 use the first chord.
            const Chord& chord = chords[static_cast<size_t>(i * static_cast<int64_t>(chords.size()) / n)];
            const int velocity = part.velocity + Accent(tick);
            // 'c' plays the root and up to three chord tones, six velocity steps quieter.
            if (c == 'c') {
              Add(tick, length, part, ChordTone(chord, part, '1'), velocity - 6);
              for (size_t k = 0; k < chord.intervals.size() && k < 3; ++k)
                Add(tick, length, part, ChordTone(chord, part, "357"[k]), velocity - 6);
            } else {
              Add(tick, length, part, ChordTone(chord, part, c), velocity);
            }
          }
        }
      }
    }
    return true;
  }

  Score* m_score;
  std::map<std::string, Section> m_sections;
  std::vector<std::string> m_order;
  std::vector<std::string> m_form;
  std::vector<Pattern> m_global;
  Section* m_current = nullptr;
  bool m_tooMany = false;
};

// A variable-length quantity: seven bits a byte, most significant first, with the top bit set on
// every byte but the last; 200 becomes 0x81 0x48.
void PutVarLen(std::vector<uint8_t>& o, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = v & 0x7F;
  while ((v >>= 7) != 0) bytes[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
  while (n > 0) o.push_back(bytes[--n]);
}

}  // namespace

// The work is done on a local Score, so *out is replaced only on success; errors from lines carry
// the line number, while errors from Finish do not.
bool Parse(const std::string& text, Score* out, std::string* error) {
  Score s;
  Reader reader(&s);
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // "#" opens a comment at the start of a word; inside one it is a sharp (f#4).
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
        line.erase(i);
        break;
      }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) {
      // "|" may touch its neighbours: "|c5/4" reads as "|" "c5/4".
      size_t from = 0;
      for (size_t bar = word.find('|'); bar != std::string::npos; bar = word.find('|', from)) {
        if (bar > from) w.push_back(word.substr(from, bar - from));
        w.push_back("|");
        from = bar + 1;
      }
      if (from < word.size()) w.push_back(word.substr(from));
    }
    if (w.empty()) continue;
    std::string what;
    if (!reader.Line(w, &what)) {
      *error = "line " + std::to_string(number) + ": " + what;
      return false;
    }
  }
  std::string what;
  if (!reader.Finish(&what)) {
    *error = what;
    return false;
  }
  *out = std::move(s);
  return true;
}

// Tempo 120 gives 500000 microseconds per quarter.
int64_t MicrosPerQuarter(const Score& s) { return 60000000 / s.tempo; }

// Eight quarters at tempo 120 and 48000 Hz give 8Q * 500000 * 48000 / (Q * 1000000) = 192000
// frames.
int64_t PassFrames(const Score& s, int rate) {
  // Rounded to the nearest frame; the MIDI file's tempo is the same whole number of microseconds.
  const int64_t num = s.lengthTicks * MicrosPerQuarter(s) * rate;
  const int64_t den = int64_t{kTicksPerQuarter} * 1000000;
  return (num + den / 2) / den;
}

// Writes a format 0 file with one track; the header's division is kTicksPerQuarter.
std::vector<uint8_t> ToMidi(const Score& s) {
  struct Event {
    int64_t tick;
    int order;  // controllers first, then note-offs, then note-ons at one tick
    std::vector<uint8_t> bytes;
  };
  std::vector<Event> events;
  const int64_t tempo = MicrosPerQuarter(s);
  // A set-tempo meta event, holding microseconds per quarter in three big-endian bytes.
  events.push_back({0, 0, {0xFF, 0x51, 3, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo)}});
  for (const Part& p : s.parts) {
    const uint8_t ch = static_cast<uint8_t>(p.channel);
    // Program change, then controllers for volume, pan, reverb send and chorus send; pan is
    // shifted from -64..63 to 0..127.
    events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(p.program)}});
    events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(p.volume)}});
    events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(p.pan + 64)}});
    events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 91, static_cast<uint8_t>(p.reverb)}});
    events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | ch), 93, 0}});
  }
  for (const Note& n : s.notes) {
    const uint8_t ch = static_cast<uint8_t>(n.channel);
    const uint8_t key = static_cast<uint8_t>(n.key);
    events.push_back({n.tick, 2, {static_cast<uint8_t>(0x90 | ch), key, static_cast<uint8_t>(n.velocity)}});
    // Note-offs sort before note-ons at the same tick, so a key struck again is not cut off by the
    // earlier note's off.
    events.push_back({n.tick + n.length, 1, {static_cast<uint8_t>(0x80 | ch), key, 0}});
  }
  // The stable sort keeps insertion order among equal ticks and orders, so setup events stay in
  // part order.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> track;
  int64_t last = 0;
  for (const Event& e : events) {
    // The events are sorted, so each delta is zero or more.
    PutVarLen(track, static_cast<uint32_t>(e.tick - last));
    last = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  const int64_t end = s.lengthTicks;
  // Places the end-of-track marker at the piece's length, so the file lasts the full length even
  // after its last note-off.
  PutVarLen(track, static_cast<uint32_t>(std::max<int64_t>(0, end - last)));
  track.insert(track.end(), {0xFF, 0x2F, 0});
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                              static_cast<uint8_t>(kTicksPerQuarter >> 8), static_cast<uint8_t>(kTicksPerQuarter & 0xFF),
                              'M', 'T', 'r', 'k'};
  const uint32_t size = static_cast<uint32_t>(track.size());
  // The track length is written big-endian in four bytes.
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace score
