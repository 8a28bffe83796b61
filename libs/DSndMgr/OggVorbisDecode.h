// Whole-file Ogg Vorbis decoding of sound resources into one PCM block.
#pragma once

#include "platform/DSound.h"

// Status codes of DecodeOggVorbis.
constexpr int kOggDecodeOk = 0;
constexpr int kOggDecodeNotVorbis = 1;
constexpr int kOggDecodeNoSize = 4;

// Largest "ORIGSIZE" accepted: the byte count of the whole sound as 16-bit PCM at the stream's rate.
constexpr DWORD kOggMaxOrigSize = 128u * 1024u * 1024u;

// Decodes `size` bytes of an Ogg Vorbis file. The block's size comes from the stream's "ORIGSIZE" comment
// (a plain decimal from 1 to kOggMaxOrigSize), reduced for the output format and rounded down to whole
// frames; a longer sound is cut, a shorter one ends in silence. rateLimit -1 keeps the rate, else a
// stream at or above it is decoded at half its rate; flags bit 0 gives 8-bit samples (silence 127).
// Chained streams are decoded in turn and the outputs describe the last.
// Returns kOggDecodeOk with *format (delete) and *pcm (delete[]) newly allocated; kOggDecodeNotVorbis when
// the data is not a complete readable stream (also for no stream at all, and for input cut before a
// stream's last page); kOggDecodeNoSize when "ORIGSIZE" is missing or not acceptable, or memory runs out.
// On failure the outputs are untouched and nothing stays allocated.
int DecodeOggVorbis(const void* data, DWORD size, WAVEFORMATEX** format, BYTE** pcm, DWORD* pcmSize, int rateLimit,
                    DWORD flags);
