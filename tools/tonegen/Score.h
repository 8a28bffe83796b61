// The game's music and musical cues as note data: a small text score format, read into note events and
// written as a Standard MIDI file for FluidSynth to play.
//
// A score is a text file of lines; "#" at the start of a word begins a comment. Header lines:
//   tempo BPM               quarter notes a minute (20..300)
//   meter N[/D]             N beats of 1/D a bar (D 4, the default, or 8)
//   loop                    the piece repeats: the tails of its last bar (releases, reverb) are wrapped onto its
//                           start, so they sound under the first bar where it joins
//   level CLASS             music, cue or ambience: where the sound sits on the loudness scale (default music)
//   part NAME PROGRAM [vol V] [pan P] [rev R] [oct O] [vel V]
//                           a voice: General MIDI PROGRAM 0..127 or "kit" (the percussion channel; "kit N"
//                           picks drum set N), volume 0..127 (100), pan -64..63 (0), reverb send 0..127 (40),
//                           the octave its accompaniment sits in (4: middle C), note velocity 1..127 (90)
// Accompaniment and drum patterns, before any section (for the whole piece) or inside one (for that section,
// replacing the part's patterns there):
//   comp PART TOKENS...     one bar as equal steps following the chords: 1 3 5 7 the chord's root, third, fifth
//                           and seventh (or sixth), 9 its ninth, 8 the root an octave up, L an octave down,
//                           c the whole chord, "-" holds the step before, "." rests; "comp PART off" silences
//   beat PART DRUM TOKENS...  one bar of steps for one drum (kick snare rim clap hat ohat pedal ride bell crash
//                           tamb shaker cowbell clave block hiblock tomlo tommid tomhi conga hiconga bongo
//                           hibongo triangle): x a hit, X an accent, o a soft hit, "." nothing
// Sections and form:
//   section NAME            starts a section; its lines follow
//   chords | C | Am F | ... one bar between bars "|" holding one, two or four chords (ROOT[#|b]QUALITY with QUALITY
//                           one of "" m 7 maj7 m7 6 m6 sus2 sus4 dim add9)
//   notes PART | e5/4 g5/8 . | ...  the part's notes bar by bar: PITCH (c4 is middle C; "#" or "b" after the
//                           letter) or r for a rest, then /1 /2 /4 /8 /16 /32 with "." dotted and "t" triplet
//                           (the length carries over to the next note), then "~" to tie into the next note
//   form A A B A            the sections in playing order
// Every bar of a section's notes must add up to the meter and a part's notes cover the section's chords.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace score {

inline constexpr int kTicksPerQuarter = 480;

struct Part {
  std::string name;
  int channel = 0;
  int program = 0;  // for the kit, its drum set
  bool kit = false;
  int volume = 100;
  int pan = 0;
  int reverb = 40;
  int octave = 4;
  int velocity = 90;
};

struct Note {
  int64_t tick = 0;
  int64_t length = 0;
  int channel = 0;
  int key = 0;
  int velocity = 0;
};

enum class Level { kMusic, kCue, kAmbience };

struct Score {
  int tempo = 120;
  int64_t barTicks = 4 * kTicksPerQuarter;
  bool loop = false;
  Level level = Level::kMusic;
  std::vector<Part> parts;
  std::vector<Note> notes;  // the whole form, in no particular order
  int64_t lengthTicks = 0;
};

// Reads a score; false with "line N: what" in *error when a line cannot be read.
bool Parse(const std::string& text, Score* out, std::string* error);

// The Standard MIDI file (format 0) that plays the score once.
std::vector<uint8_t> ToMidi(const Score& s);

// Microseconds a quarter note, as the MIDI file gives it, and the whole piece in sample frames at `rate`.
int64_t MicrosPerQuarter(const Score& s);
int64_t PassFrames(const Score& s, int rate);

}  // namespace score
