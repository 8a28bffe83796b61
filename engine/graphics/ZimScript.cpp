/*
 * Runs a line-based image script that starts with a "ZIM 1.0" header, builds a target image from a
 * startsize or startimage line, then applies each later named operation to that image in order.
 * RunScript reads logical lines with NextLine and splits them with Tokenize. Each operation gets
 * an Args reader over its tokens and is found by name in a table of Op functions. Images named by
 * operations come from the resource source through LoadImage, and a .zim resource is run as a
 * nested script into a fresh image, bounded by depth, a nested-run count and the chain of running
 * names kept in RunContext. Script y coordinates count from the top and are turned into the
 * image's row order by Row, and alpha work happens only when the process-wide switch is on and the
 * image has a valid alpha channel.
 */
#include "engine/graphics/ZimScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RezFileSource.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZimScriptText.h"

namespace {

// Process-wide switch set by SetZimScriptAlphaEnabled and read by UsesAlpha, so it affects every
// run, nested or not.
bool g_bZimAlpha = false;

// Longest logical line kept; characters past it are dropped rather than carried into the next
// line.
constexpr int kMaxLine = 1023;

using Tokens = std::vector<std::string>;

// State for one top-level run, shared by reference with every nested script that run loads.
struct RunContext {
  CRezFileSource* source;
  CZekText* engine;
  ZimUsedList* used;
  int formatTag;
  int bitsPerPixel;
  ZimScriptLimits limits;
  // Checked by LoadImage before a nested run, so a script that reaches itself through any chain of
  // .zim loads fails that load instead of recursing.
  std::vector<std::string> chain;  // found names of the scripts being run, outermost first
  // Counts every nested script started during the run and is never decremented, so
  // limits.maxNestedScripts caps the total number of nested runs, not how many are active at once.
  int nestedRuns = 0;
};

// Declared ahead because LoadImage calls back into RunScript for .zim resources.
int RunScript(RunContext& ctx, const char* text, int length, CDibImage* target, int depth);

// Lengths are compared first; each byte goes to std::tolower as an unsigned char so bytes above
// 127 stay in range.
bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Names of one resource may differ in case and in the path separator.
bool SameResourceName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Example: "Art\\Tile.zim" and "art/tile.ZIM" compare equal.
    if (x == '\\') x = '/';
    if (y == '\\') y = '/';
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// Example: 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Decimal with an optional sign; reading stops at the first non-digit, and a token without digits is 0.
int32_t ParseInt(const std::string& token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  int64_t v = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    v = v * 10 + (token[i] - '0');
    // Capping the magnitude at 2^31 keeps the loop from overflowing on long digit runs and lets
    // "-2147483648" come out exactly as INT32_MIN, while "+99999999999" saturates to INT32_MAX.
    if (v > (int64_t)INT32_MAX + 1) v = (int64_t)INT32_MAX + 1;
  }
  return Saturate(negative ? -v : v);
}

// ---- script text ---------------------------------------------------------------------------------

// The next logical line starting at *pos: leading blanks skipped, comments cut, at most kMaxLine bytes.
// False at the end of the text.
bool NextLine(const char* text, int length, int* pos, std::string& line) {
  // Loops so that a line left empty after cutting its comment, such as "# note", is skipped and
  // the following line is tried.
  for (;;) {
    int p = *pos;
    while (p < length && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r')) ++p;
    if (p >= length) {
      *pos = p;
      return false;
    }
    line.clear();
    bool escaped = false;
    bool comment = false;
    for (; p < length && text[p] != '\n' && text[p] != '\r'; ++p) {
      char c = text[p];
      if (comment) continue;
      // The flag is never cleared, so once a backslash appears, every later '#' on the same line
      // is kept as text.
      if (c == '\\') escaped = true;
      if (c == '#' && !escaped) {
        comment = true;
        continue;
      }
      // The scan still runs to the line end after the limit, so the dropped tail is not read as a
      // new line.
      if ((int)line.size() < kMaxLine) line.push_back(c);
    }
    *pos = p;
    if (!line.empty()) return true;
  }
}

// Splits on spaces and tabs; a backslash takes the next character literally, and a double quote
// opens a run up to the next unescaped quote. Example: ab"c d"e gives the tokens "abc d" and "e",
// since the closing quote ends the token.
Tokens Tokenize(const std::string& line) {
  Tokens tokens;
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string token;
    bool quoted = false;  // a quoted run always makes a token, even an empty one
    while (i < n && line[i] != ' ' && line[i] != '\t') {
      char c = line[i++];
      if (c == '\\') {
        // A backslash at the very end of the line is dropped.
        if (i < n) token.push_back(line[i++]);
      } else if (c == '"') {
        quoted = true;
        while (i < n && line[i] != '"') {
          char q = line[i++];
          if (q == '\\') {
            if (i < n) token.push_back(line[i++]);
          } else {
            token.push_back(q);
          }
        }
        if (i < n) ++i;  // the closing quote ends the token
        break;
      } else {
        token.push_back(c);
      }
    }
    // So "" on a script line yields an empty word argument rather than nothing.
    if (!token.empty() || quoted) tokens.push_back(token);
  }
  return tokens;
}

// ---- arguments -----------------------------------------------------------------------------------

struct Region {
  int32_t x1, y1, x2, y2;  // inclusive, top-down
};

// For an image with no width, x2 is -1 and loops over the region do not run.
Region WholeImage(const CDibImage& image) {
  return {0, 0, (int32_t)image.GetWidth() - 1, (int32_t)image.GetHeight() - 1};
}

// Reversed corners are swapped, then each coordinate is clamped into the image. Example on 100x50:
// (120, 5, -10, 40) gives {0, 5, 99, 40}; a region wholly outside, such as x from 200 to 300,
// collapses onto the edge column x = 99 rather than becoming empty.
Region Clamped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CDibImage& image) {
  int32_t w = (int32_t)image.GetWidth(), h = (int32_t)image.GetHeight();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return {std::clamp(x1, 0, w - 1), std::clamp(y1, 0, h - 1), std::clamp(x2, 0, w - 1),
          std::clamp(y2, 0, h - 1)};
}

// Returns the 1-based position of the name, which is the value later passed to Resample2 or
// Rotate2; 0 means not a keyword, which OptKeyword treats as absent.
int Interpolation(const std::string& word) {
  static const char* const kNames[] = {"NEAREST_NEIGHBOUR", "BILINEAR", "BSPLINE", "BICUBIC", "BICUBIC2",
                                       "LANCZOS", "BOX", "HERMITE", "HAMMING", "SINC", "BLACKMAN", "BESSEL",
                                       "GAUSSIAN", "QUADRATIC", "MITCHELL", "CATROM"};
  for (int i = 0; i < 16; ++i)
    if (EqualNoCase(word, kNames[i])) return i + 1;
  return 0;
}

// Same scheme as Interpolation: 1-based position, or 0 when the word is not an overflow mode.
int Overflow(const std::string& word) {
  static const char* const kNames[] = {"COLOR", "BACKGROUND", "TRANSPARENT", "WRAP", "REPEAT", "MIRROR"};
  for (int i = 0; i < 6; ++i)
    if (EqualNoCase(word, kNames[i])) return i + 1;
  return 0;
}

// Reads an operation's arguments in order. Required reads fail when the tokens run out; optional reads
// leave their default, and once one is missing every later optional read does too, so later tokens are
// never shifted into earlier places.
class Args {
public:
  // Keeps a reference, so the tokens must outlive the reader.
  explicit Args(const Tokens& tokens) : m_tokens(tokens) {}

  size_t Left() const { return m_next < m_tokens.size() ? m_tokens.size() - m_next : 0; }

  // Required reads ignore the stopped flag and only need a token left.
  bool Int(int32_t& v) {
    if (Left() < 1) return false;
    v = ParseInt(m_tokens[m_next++]);
    return true;
  }
  bool Word(std::string& s) {
    if (Left() < 1) return false;
    s = m_tokens[m_next++];
    return true;
  }
  // Needs all three tokens up front, so a partial colour consumes nothing. Script order is red,
  // green, blue; each is clamped to 0..255 and stored blue first. Example: "300 -5 10" gives red
  // 255, green 0, blue 10.
  bool Color(DibRgbQuad& c) {
    if (Left() < 3) return false;
    int32_t r = 0, g = 0, b = 0;
    Int(r);
    Int(g);
    Int(b);
    c = {(uint8_t)std::clamp(b, 0, 255), (uint8_t)std::clamp(g, 0, 255), (uint8_t)std::clamp(r, 0, 255), 0};
    return true;
  }
  // Needs all four tokens up front; the corners are then normalised by Clamped.
  bool RegionOf(const CDibImage& image, Region& region) {
    if (Left() < 4) return false;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Int(x1);
    Int(y1);
    Int(x2);
    Int(y2);
    region = Clamped(x1, y1, x2, y2, image);
    return true;
  }

  // Optional forms: true when the argument was read.
  bool OptInt(int32_t& v) { return Optional(Int(v)); }
  bool OptColor(DibRgbQuad& c) { return Optional(Color(c)); }
  bool OptRegion(const CDibImage& image, Region& region) { return Optional(RegionOf(image, region)); }
  bool OptWord(std::string& s) { return Optional(Word(s)); }
  // Consumes only a literal true or false in any case; any other token ends optional reading and
  // is left unread.
  bool OptBool(bool& b) {
    if (m_stopped || Left() < 1) return Optional(false);
    const std::string& t = m_tokens[m_next];
    if (EqualNoCase(t, "true") || EqualNoCase(t, "false")) {
      b = EqualNoCase(t, "true");
      ++m_next;
      return true;
    }
    return Optional(false);
  }
  // The lookup returns 0 for an unknown word, which ends optional reading without consuming the
  // token.
  bool OptKeyword(int& v, int (*lookup)(const std::string&)) {
    if (m_stopped || Left() < 1) return Optional(false);
    int found = lookup(m_tokens[m_next]);
    if (!found) return Optional(false);
    v = found;
    ++m_next;
    return true;
  }

private:
  // Turns the first failed optional read into a lasting stop; OptBool and OptKeyword test the flag
  // before looking at a token, and callers chain optional reads with && so the rest are skipped.
  bool Optional(bool read) {
    if (m_stopped) return false;
    if (!read) m_stopped = true;
    return read;
  }
  const Tokens& m_tokens;
  // Token 0 is the operation name.
  size_t m_next = 1;
  bool m_stopped = false;
};

// ---- pixels (script coordinates: y counts from the top) -----------------------------------------

int32_t Row(const CDibImage& image, int32_t y) { return (int32_t)image.GetHeight() - 1 - y; }

// Example: in an image 10 pixels high, script y 0 is stored row 9.
DibRgbQuad GetColor(const CDibImage& image, int32_t x, int32_t y) {
  return image.GetPixelColor(x, Row(image, y), false);
}
void SetColor(CDibImage& image, int32_t x, int32_t y, DibRgbQuad c) {
  image.SetPixelColor(x, Row(image, y), c, false);
}
uint8_t GetAlpha(const CDibImage& image, int32_t x, int32_t y) { return image.AlphaGet(x, Row(image, y)); }
void SetAlpha(CDibImage& image, int32_t x, int32_t y, uint8_t a) { image.AlphaSet(x, Row(image, y), a); }

// Both the global switch and a valid channel are needed; either alone turns every alpha path off.
bool UsesAlpha(const CDibImage& image) { return g_bZimAlpha && image.AlphaIsValid(); }

bool SameRGB(DibRgbQuad a, DibRgbQuad b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}
// Blue is ignored, so colours that differ only in blue count as the same in setifcolor,
// setifnotcolor and setifcolorandnearcolor.
bool SameRG(DibRgbQuad a, DibRgbQuad b) { return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen; }
// Inclusive bounds per channel; a bound pair with lo above hi on any channel matches nothing.
bool Within(DibRgbQuad c, DibRgbQuad lo, DibRgbQuad hi) {
  return c.rgbRed >= lo.rgbRed && c.rgbRed <= hi.rgbRed && c.rgbGreen >= lo.rgbGreen &&
         c.rgbGreen <= hi.rgbGreen && c.rgbBlue >= lo.rgbBlue && c.rgbBlue <= hi.rgbBlue;
}

// Integer weights, each term truncated on its own. Example: s 200, d 100, a 128 gives 100 + 49 =
// 149; a 255 gives s exactly and a 0 gives d.
DibRgbQuad Blend(DibRgbQuad src, DibRgbQuad dst, uint8_t a) {
  auto mix = [a](uint8_t s, uint8_t d) { return (uint8_t)(s * a / 255 + d * (255 - a) / 255); };
  return {mix(src.rgbBlue, dst.rgbBlue), mix(src.rgbGreen, dst.rgbGreen), mix(src.rgbRed, dst.rgbRed), 0};
}

// The memory check always assumes 24 bits per pixel, whatever bit depth the run creates images
// with.
bool WithinCap(const RunContext& ctx, uint64_t w, uint64_t h) {
  return w <= ctx.limits.maxImageWidth && h <= ctx.limits.maxImageHeight &&
         CDibImage::FitsMemoryLimit(w, h, 24);
}

// ---- loading -------------------------------------------------------------------------------------

struct SourceBuffer {
  // Both blocks come from CRezFileSource::Read and are released by the destructor.
  void* data = nullptr;
  char* found = nullptr;
  ~SourceBuffer() {
    CRezFileSource::FreeData(data);
    CRezFileSource::FreeData(found);
  }
};

// The found name's size is not kept; LoadImage uses the found name as a string only.
bool ReadResource(CRezFileSource* source, const std::string& name, SourceBuffer& out, int32_t& size) {
  size = -1;
  int32_t foundSize = 0;
  return source->Read(name.c_str(), &out.data, &size, &out.found, &foundSize);
}

// Skips null lists and names already present, so each name is listed once.
void Remember(CZekStringList* list, const std::string& name) {
  if (list && !list->Find(name.c_str())) list->AddCopy(name.c_str());
}

// Tries the exact name first, then the same stem with ".*". Example: "art/tile.png" retries as
// "art/tile.*", while "art.v2/tile" retries as "art.v2/tile.*" because its last separator-or-dot
// is the slash.
std::unique_ptr<CDibImage> LoadImage(RunContext& ctx, const std::string& name, int depth) {
  if (!ctx.source || name.empty()) return nullptr;
  SourceBuffer buffer;
  int32_t size = -1;
  if (!ReadResource(ctx.source, name, buffer, size)) {
    size_t cut = name.find_last_of("./\\:");
    std::string any = (cut != std::string::npos && name[cut] == '.') ? name.substr(0, cut) : name;
    any += ".*";
    // Whatever the failed read left behind must not pass for a caller's buffer on the retry.
    CRezFileSource::FreeData(buffer.data);
    CRezFileSource::FreeData(buffer.found);
    buffer.data = nullptr;
    buffer.found = nullptr;
    if (!ReadResource(ctx.source, any, buffer, size)) return nullptr;
  }
  // An empty resource is treated as not found.
  if (!buffer.data || size <= 0) return nullptr;
  // The resource actually found decides the decoder, so the ".*" fallback can reach another type.
  std::string found = buffer.found ? buffer.found : name;
  if (found.size() < 3) return nullptr;
  // Only the last three characters pick the type, so a name ending in ".jpeg" gives "peg" and is
  // rejected.
  std::string ext = found.substr(found.size() - 3);

  auto image = std::make_unique<CDibImage>();
  if (EqualNoCase(ext, "zim")) {
    // Depth is checked for the child's depth, and the total nested count against its cap, before
    // anything runs.
    if (depth + 1 > ctx.limits.maxDepth || ctx.nestedRuns >= ctx.limits.maxNestedScripts) return nullptr;
    for (const std::string& running : ctx.chain)
      if (SameResourceName(running, found)) return nullptr;
    ++ctx.nestedRuns;
    // Pushed before the run so the child sees its own name, and popped after so sibling loads of
    // the same script later in the parent still work.
    ctx.chain.push_back(found);
    int result = RunScript(ctx, static_cast<const char*>(buffer.data), size, image.get(), depth + 1);
    ctx.chain.pop_back();
    // Negative results are rejected here; a run of zero lines still has to pass the validity check
    // below.
    if (result < 0) return nullptr;
  } else {
    static const struct {
      const char* ext;
      uint32_t type;
    } kTypes[] = {{"jpg", DIB_FORMAT_JPG}, {"png", DIB_FORMAT_PNG}, {"tga", DIB_FORMAT_TGA},
                  {"jp2", DIB_FORMAT_JP2}, {"pcx", DIB_FORMAT_PCX}};
    uint32_t type = 0;
    for (const auto& t : kTypes)
      if (EqualNoCase(ext, t.ext)) type = t.type;
    if (!type) return nullptr;
    if (!image->Decode(static_cast<const uint8_t*>(buffer.data), (uint32_t)size, type)) return nullptr;
  }
  // Decoded and script-built images face the same size caps as images a script creates.
  if (!image->IsValid() || !WithinCap(ctx, image->GetWidth(), image->GetHeight())) return nullptr;
  // The requested name is recorded, not the name the fallback actually found.
  if (ctx.used) Remember(&ctx.used->images, name);
  return image;
}

// ---- drawing -------------------------------------------------------------------------------------

struct DrawRequest {
  const CDibImage* image;
  const CDibImage* alphaFrom;  // the image itself, or the mask of drawaltmask
  int32_t x, y;
  Region from;
  // alpha asks for the source alpha to be copied; keepHigherAlpha writes it only where it raises
  // the target's; blendOnAlpha blends colour by it; keyed skips pixels equal to key in RGB.
  bool alpha = false;
  bool keepHigherAlpha = false;
  bool blendOnAlpha = false;
  bool keyed = false;
  DibRgbQuad key{};
};

// Only a destination origin past the right or bottom edge is rejected; negative origins are
// clipped pixel by pixel.
bool Draw(CDibImage& target, const DrawRequest& s) {
  if (s.x >= (int32_t)target.GetWidth() || s.y >= (int32_t)target.GetHeight()) return false;
  const bool sourceAlpha = UsesAlpha(*s.alphaFrom);
  // Alpha is copied only when requested and both images use alpha.
  const bool copyAlpha = s.alpha && sourceAlpha && UsesAlpha(target);
  for (int32_t sy = s.from.y1; sy <= s.from.y2; ++sy) {
    int64_t ty = (int64_t)s.y + (sy - s.from.y1);
    if (ty < 0) continue;
    if (ty >= target.GetHeight()) break;
    for (int32_t sx = s.from.x1; sx <= s.from.x2; ++sx) {
      int64_t tx = (int64_t)s.x + (sx - s.from.x1);
      if (tx < 0) continue;
      if (tx >= target.GetWidth()) break;
      const DibRgbQuad c = GetColor(*s.image, sx, sy);
      const bool skip = s.keyed && SameRGB(c, s.key);
      // Without source alpha every pixel counts as fully opaque.
      const uint8_t a = sourceAlpha ? GetAlpha(*s.alphaFrom, sx, sy) : 255;
      if (copyAlpha) {
        // Alpha is written even for keyed pixels; only their colour is skipped below.
        if (!s.keepHigherAlpha || a > GetAlpha(target, (int32_t)tx, (int32_t)ty))
          SetAlpha(target, (int32_t)tx, (int32_t)ty, a);
        if (skip) continue;
        SetColor(target, (int32_t)tx, (int32_t)ty,
                 s.blendOnAlpha ? Blend(c, GetColor(target, (int32_t)tx, (int32_t)ty), a) : c);
      } else if (!skip) {
        SetColor(target, (int32_t)tx, (int32_t)ty,
                 sourceAlpha ? Blend(c, GetColor(target, (int32_t)tx, (int32_t)ty), a) : c);
      }
    }
  }
  return true;
}

// ---- operations ----------------------------------------------------------------------------------

struct Op {
  // Bundles what an operation needs; args is already past the operation name.
  RunContext& ctx;
  CDibImage& image;
  Args& args;
  int depth;
};

// Arguments: name x y, then optional alpha, keepHigherAlpha and blendOnAlpha booleans and a source
// region.
bool OpDraw(Op& op) {
  std::string name;
  DrawRequest s;
  if (!op.args.Word(name) || !op.args.Int(s.x) || !op.args.Int(s.y)) return false;
  auto source = LoadImage(op.ctx, name, op.depth);
  if (!source) return false;
  s.image = s.alphaFrom = source.get();
  s.from = WholeImage(*source);
  // The chain stops at the first absent value, so a source region can only be given after all
  // three booleans.
  op.args.OptBool(s.alpha) && op.args.OptBool(s.keepHigherAlpha) && op.args.OptBool(s.blendOnAlpha) &&
      op.args.OptRegion(*source, s.from);
  return Draw(op.image, s);
}

// Arguments: name x y r g b, then optional alpha and region; pixels whose RGB equals the key are
// not drawn.
bool OpDrawTrans(Op& op) {
  std::string name;
  DrawRequest s;
  s.keyed = true;
  if (!op.args.Word(name) || !op.args.Int(s.x) || !op.args.Int(s.y) || !op.args.Color(s.key)) return false;
  auto source = LoadImage(op.ctx, name, op.depth);
  if (!source) return false;
  s.image = s.alphaFrom = source.get();
  s.from = WholeImage(*source);
  op.args.OptBool(s.alpha) && op.args.OptRegion(*source, s.from);
  return Draw(op.image, s);
}

// The mask must have the source's exact size; its alpha replaces the source's own when drawing.
bool OpDrawAltMask(Op& op) {
  std::string name, maskName;
  DrawRequest s;
  if (!op.args.Word(name) || !op.args.Word(maskName) || !op.args.Int(s.x) || !op.args.Int(s.y)) return false;
  auto source = LoadImage(op.ctx, name, op.depth);
  if (!source) return false;
  auto mask = LoadImage(op.ctx, maskName, op.depth);
  if (!mask || mask->GetWidth() != source->GetWidth() || mask->GetHeight() != source->GetHeight())
    return false;
  s.image = source.get();
  s.alphaFrom = mask.get();
  s.from = WholeImage(*source);
  op.args.OptBool(s.alpha) && op.args.OptRegion(*source, s.from);
  return Draw(op.image, s);
}

// Writes colour only; alpha is left unchanged.
bool OpFill(Op& op) {
  DibRgbQuad c;
  if (!op.args.Color(c)) return false;
  Region r = WholeImage(op.image);
  op.args.OptRegion(op.image, r);
  for (int32_t y = r.y1; y <= r.y2; ++y)
    for (int32_t x = r.x1; x <= r.x2; ++x) SetColor(op.image, x, y, c);
  return true;
}

// Only the outermost rows and columns are tested, with an exact RGB match.
bool OpSetIfColorAndOnEdge(Op& op) {
  DibRgbQuad from, to;
  if (!op.args.Color(from) || !op.args.Color(to)) return false;
  const int32_t w = (int32_t)op.image.GetWidth(), h = (int32_t)op.image.GetHeight();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (y != 0 && y != h - 1 && x != 0 && x != w - 1) continue;
      if (SameRGB(GetColor(op.image, x, y), from)) SetColor(op.image, x, y, to);
    }
  return true;
}

// Centres are interior pixels matched on red and green only; each matching centre recolours its
// eight neighbours that match the neighbour colour. Changes are made in place, so a neighbour
// recoloured earlier can act as a centre later in the scan.
bool OpSetIfColorAndNearColor(Op& op) {
  DibRgbQuad neighbour, centre, to;
  if (!op.args.Color(neighbour) || !op.args.Color(centre) || !op.args.Color(to)) return false;
  const int32_t w = (int32_t)op.image.GetWidth(), h = (int32_t)op.image.GetHeight();
  if (w < 3 || h < 3) return false;
  for (int32_t y = 1; y < h - 1; ++y)
    for (int32_t x = 1; x < w - 1; ++x) {
      if (!SameRG(GetColor(op.image, x, y), centre)) continue;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && SameRG(GetColor(op.image, x + dx, y + dy), neighbour))
            SetColor(op.image, x + dx, y + dy, to);
    }
  return true;
}

// With match false, every pixel whose red and green differ from the given colour is recoloured.
bool OpSetIfColor(Op& op, bool match) {
  DibRgbQuad from, to;
  if (!op.args.Color(from) || !op.args.Color(to)) return false;
  const int32_t w = (int32_t)op.image.GetWidth(), h = (int32_t)op.image.GetHeight();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (SameRG(GetColor(op.image, x, y), from) == match) SetColor(op.image, x, y, to);
  return true;
}

void SwapPixels(CDibImage& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  DibRgbQuad a = GetColor(image, x1, y1), b = GetColor(image, x2, y2);
  SetColor(image, x1, y1, b);
  SetColor(image, x2, y2, a);
  // Alpha moves with the colour only when alpha is in use, keeping the two channels paired.
  if (UsesAlpha(image)) {
    uint8_t p = GetAlpha(image, x1, y1), q = GetAlpha(image, x2, y2);
    SetAlpha(image, x1, y1, q);
    SetAlpha(image, x2, y2, p);
  }
}

// Pairs rows, or columns, from both ends until they meet. Example: y1 2, y2 6 swaps 2 with 6 and 3
// with 5, and stops with row 4 untouched.
bool OpFlipInRegion(Op& op, bool upsideDown) {
  Region r;
  if (!op.args.RegionOf(op.image, r)) return false;
  if (upsideDown) {
    for (int32_t i = 0; r.y1 + i < r.y2 - i; ++i)
      for (int32_t x = r.x1; x <= r.x2; ++x) SwapPixels(op.image, x, r.y1 + i, x, r.y2 - i);
  } else {
    for (int32_t y = r.y1; y <= r.y2; ++y)
      for (int32_t i = 0; r.x1 + i < r.x2 - i; ++i) SwapPixels(op.image, r.x1 + i, y, r.x2 - i, y);
  }
  return true;
}

// Maps each pixel inside the source range linearly onto the target range, per channel; the source
// range defaults to the whole 0..255 cube and the region to the whole image.
bool OpRecolorRange(Op& op) {
  DibRgbQuad tLo, tHi, sLo{0, 0, 0, 0}, sHi{255, 255, 255, 0};
  if (!op.args.Color(tLo) || !op.args.Color(tHi)) return false;
  Region r = WholeImage(op.image);
  op.args.OptColor(sLo) && op.args.OptColor(sHi) && op.args.OptRegion(op.image, r);
  const uint8_t tl[3] = {tLo.rgbRed, tLo.rgbGreen, tLo.rgbBlue}, th[3] = {tHi.rgbRed, tHi.rgbGreen, tHi.rgbBlue};
  const uint8_t sl[3] = {sLo.rgbRed, sLo.rgbGreen, sLo.rgbBlue}, sh[3] = {sHi.rgbRed, sHi.rgbGreen, sHi.rgbBlue};
  double scale[3], offset[3];
  for (int c = 0; c < 3; ++c) {
    // Example: source red 0..255 onto target 100..200 gives scale about 0.392 and offset 100, so
    // red 0 becomes 100 and red 255 becomes 200. A reversed target range gives a negative scale.
    scale[c] = sh[c] != sl[c] ? double(th[c] - tl[c]) / double(sh[c] - sl[c]) : 0.0;
    offset[c] = tl[c] - scale[c] * sl[c];
  }
  for (int32_t y = r.y1; y <= r.y2; ++y)
    for (int32_t x = r.x1; x <= r.x2; ++x) {
      DibRgbQuad p = GetColor(op.image, x, y);
      if (!Within(p, sLo, sHi)) continue;
      uint8_t* ch[3] = {&p.rgbRed, &p.rgbGreen, &p.rgbBlue};
      for (int c = 0; c < 3; ++c) {
        // A channel whose source bounds are equal maps every value to the target's low bound.
        double v = sh[c] != sl[c] ? std::trunc(scale[c] * *ch[c] + offset[c]) : tl[c];
        *ch[c] = (uint8_t)std::clamp(v, 0.0, 255.0);
      }
      SetColor(op.image, x, y, p);
    }
  return true;
}

// Defaults are bilinear interpolation, transparent overflow and no averaging.
bool OpResample(Op& op, bool percent) {
  int32_t a, b;
  if (!op.args.Int(a) || !op.args.Int(b)) return false;
  int interpolation = IM_BILINEAR, overflow = OM_TRANSPARENT;
  bool noAveraging = true;
  op.args.OptKeyword(interpolation, Interpolation) && op.args.OptKeyword(overflow, Overflow) &&
      op.args.OptBool(noAveraging);
  int64_t w = a, h = b;
  if (percent) {
    // The percent form is in thousandths. Example: 500 on a 640-wide image gives 320.
    w = (int64_t)op.image.GetWidth() * a / 1000;
    h = (int64_t)op.image.GetHeight() * b / 1000;
  }
  // A zero or negative result, including one rounded down to zero, fails before any resampling.
  if (w <= 0 || h <= 0 || !WithinCap(op.ctx, (uint64_t)w, (uint64_t)h)) return false;
  return op.image.Resample2((int32_t)w, (int32_t)h, interpolation, overflow, nullptr, noAveraging);
}

// Reads from a copy so pixels already moved are not moved again. Only the source region moves; a
// fill colour and fill alpha can only be given after a region.
bool OpTranslate(Op& op) {
  int32_t dx, dy;
  if (!op.args.Int(dx) || !op.args.Int(dy)) return false;
  Region r = WholeImage(op.image);
  DibRgbQuad fill{};
  int32_t fillAlpha = 0;
  bool hasRegion = op.args.OptRegion(op.image, r);
  bool hasFill = hasRegion && op.args.OptColor(fill);
  bool hasFillAlpha = hasFill && op.args.OptInt(fillAlpha);
  CDibImage copy;
  copy.Copy(op.image);
  if (!copy.IsValid()) return false;
  const int64_t w = op.image.GetWidth(), h = op.image.GetHeight();
  const bool alpha = UsesAlpha(op.image);
  for (int32_t y = r.y1; y <= r.y2; ++y)
    for (int32_t x = r.x1; x <= r.x2; ++x) {
      int64_t tx = (int64_t)x + dx, ty = (int64_t)y + dy;
      if (tx >= 0 && tx < w && ty >= 0 && ty < h) {
        SetColor(op.image, (int32_t)tx, (int32_t)ty, GetColor(copy, x, y));
        if (alpha) SetAlpha(op.image, (int32_t)tx, (int32_t)ty, GetAlpha(copy, x, y));
        continue;
      }
      // Destinations off the image wrap by one image size. Example: width 100, x 95, dx 10 gives
      // 105, wrapped to 5, which takes the fill colour if one was given.
      if (tx < 0) tx += w; else if (tx >= w) tx -= w;
      if (ty < 0) ty += h; else if (ty >= h) ty -= h;
      // A shift larger than the image stays outside after one wrap and those pixels are skipped.
      if (tx < 0 || tx >= w || ty < 0 || ty >= h) continue;
      if (hasFill) SetColor(op.image, (int32_t)tx, (int32_t)ty, fill);
      if (hasFillAlpha && alpha) SetAlpha(op.image, (int32_t)tx, (int32_t)ty, (uint8_t)std::clamp(fillAlpha, 0, 255));
    }
  return true;
}

// The angle is in thousandths of a degree: 90000 is 90 degrees.
bool OpRotate(Op& op) {
  int32_t angle;
  if (!op.args.Int(angle)) return false;
  int interpolation = IM_BILINEAR, overflow = OM_TRANSPARENT;
  DibRgbQuad replacement{0, 0, 0, 0};
  bool optimise = true, keepSize = true;
  op.args.OptKeyword(interpolation, Interpolation) && op.args.OptKeyword(overflow, Overflow) &&
      op.args.OptColor(replacement) && op.args.OptBool(optimise) && op.args.OptBool(keepSize);
  const float degrees = (float)(angle / 1000.0);
  if (!keepSize) {
    // The turned image's bounding box, with a pixel to spare for rounding.
    double radians = degrees * 3.14159265358979323846 / 180.0;
    double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    double w = op.image.GetWidth(), h = op.image.GetHeight();
    // Example: 100x50 at 90 degrees checks about 52 by 102.
    if (!WithinCap(op.ctx, (uint64_t)(w * c + h * s + 2.0), (uint64_t)(w * s + h * c + 2.0))) return false;
  }
  return op.image.Rotate2(degrees, interpolation, overflow, &replacement, nullptr, optimise, keepSize);
}

// When alpha is not in use, any existing channel is deleted and a new one created; when it is,
// nothing changes.
bool OpCreateMask(Op& op) {
  if (!UsesAlpha(op.image)) {
    op.image.AlphaDelete();
    return op.image.AlphaCreate();
  }
  return true;
}

// Arguments are read before the alpha test, which fails the operation when alpha is not in use.
bool OpFillMask(Op& op) {
  int32_t a;
  if (!op.args.Int(a)) return false;
  Region r = WholeImage(op.image);
  op.args.OptRegion(op.image, r);
  if (!UsesAlpha(op.image)) return false;
  for (int32_t y = r.y1; y <= r.y2; ++y)
    for (int32_t x = r.x1; x <= r.x2; ++x) SetAlpha(op.image, x, y, (uint8_t)std::clamp(a, 0, 255));
  return true;
}

bool OpSetMaskIfColor(Op& op) {
  int32_t a;
  DibRgbQuad lo, hi;
  if (!op.args.Int(a) || !op.args.Color(lo)) return false;
  // With no upper colour the match is for that exact colour.
  hi = lo;
  Region r = WholeImage(op.image);
  op.args.OptColor(hi) && op.args.OptRegion(op.image, r);
  if (!UsesAlpha(op.image)) return false;
  for (int32_t y = r.y1; y <= r.y2; ++y)
    for (int32_t x = r.x1; x <= r.x2; ++x)
      if (Within(GetColor(op.image, x, y), lo, hi)) SetAlpha(op.image, x, y, (uint8_t)std::clamp(a, 0, 255));
  return true;
}

// Reads three multipliers, three addends and three divisors, then a colour range; alpha is the
// mean of (channel * multiplier + addend) / divisor over red, green and blue. Example: all 1, 0, 1
// on pixel (30, 60, 90) gives 60.
bool OpComputeMaskFromColor(Op& op) {
  int32_t v[9];
  for (int32_t& x : v)
    if (!op.args.Int(x)) return false;
  DibRgbQuad lo, hi;
  if (!op.args.Color(lo)) return false;
  hi = lo;
  Region r = WholeImage(op.image);
  op.args.OptColor(hi) && op.args.OptRegion(op.image, r);
  // A zero divisor fails the whole operation before any pixel is touched.
  if (v[6] == 0 || v[7] == 0 || v[8] == 0 || !UsesAlpha(op.image)) return false;
  for (int32_t y = r.y1; y <= r.y2; ++y)
    for (int32_t x = r.x1; x <= r.x2; ++x) {
      DibRgbQuad p = GetColor(op.image, x, y);
      if (!Within(p, lo, hi)) continue;
      int64_t a = (((int64_t)p.rgbRed * v[0] + v[3]) / v[6] + ((int64_t)p.rgbGreen * v[1] + v[4]) / v[7] +
                   ((int64_t)p.rgbBlue * v[2] + v[5]) / v[8]) /
                  3;
      SetAlpha(op.image, x, y, (uint8_t)std::clamp<int64_t>(a, 0, 255));
    }
  return true;
}

bool OpLight(Op& op) {
  int32_t brightness, contrast = 0;
  if (!op.args.Int(brightness)) return false;
  op.args.OptInt(contrast);
  // Out-of-range values fail before Light is called.
  if (brightness < -255 || brightness > 255 || contrast < -100 || contrast > 100) return false;
  return op.image.Light(brightness, contrast);
}

bool OpGamma(Op& op) {
  int32_t g;
  // Thousandths again: 100..5000 is gamma 0.1 to 5.0.
  if (!op.args.Int(g) || g < 100 || g > 5000) return false;
  return op.image.Gamma((float)(g * 0.001));
}

// ---- text ----------------------------------------------------------------------------------------

uint32_t PackedColor(DibRgbQuad c) { return c.rgbRed | (c.rgbGreen << 8) | ((uint32_t)c.rgbBlue << 16); }

// Each channel is read from its key, defaulting to the current value, then clamped to 0..255; a
// null block returns the colour as given.
DibRgbQuad FromInfo(const CZekInfoBlock* block, const char* r, const char* g, const char* b, DibRgbQuad c) {
  if (!block) return c;
  c.rgbRed = (uint8_t)std::clamp(block->GetInt(r, c.rgbRed), 0, 255);
  c.rgbGreen = (uint8_t)std::clamp(block->GetInt(g, c.rgbGreen), 0, 255);
  c.rgbBlue = (uint8_t)std::clamp(block->GetInt(b, c.rgbBlue), 0, 255);
  return c;
}

// 0x4 left and 0x8 right, neither means centred; 0x1 top and 0x2 bottom, neither means centred.
// The same bits place the picture of an image block in OpText.
uint32_t LayoutFlags(const std::string& horizontal, const std::string& vertical, const std::string& wrap,
                     const std::string& noAntiAliasing) {
  uint32_t flags = 0;
  if (EqualNoCase(horizontal, "LEFT")) flags |= 0x4;
  else if (EqualNoCase(horizontal, "RIGHT")) flags |= 0x8;
  if (EqualNoCase(vertical, "TOP")) flags |= 0x1;
  else if (EqualNoCase(vertical, "BOTTOM")) flags |= 0x2;
  if (EqualNoCase(wrap, "FALSE")) flags |= 0x10;
  // The engine's flag for drawing without anti-aliasing; 0x20 would mean wrapping at any character.
  if (EqualNoCase(noAntiAliasing, "TRUE")) flags |= 0x2000;
  return flags;
}

// Multiplies by 64 with saturation. Example: 12 becomes 768.
int32_t Size26(int64_t size) { return Saturate(size * 64); }

// text, textraw, textallimg, textallimgraw.
bool OpText(Op& op, bool raw, bool wholeImage) {
  std::string id, font;
  Region r;
  int32_t sizeX, sizeY;
  if (!op.args.Word(id)) return false;
  if (wholeImage) {
    int32_t dx, dy;
    if (!op.args.Int(dx) || !op.args.Int(dy)) return false;
    Region whole = WholeImage(op.image);
    // The whole image shifted by dx and dy, not clamped, so the rectangle can reach past the
    // image.
    r = {Saturate((int64_t)whole.x1 + dx), Saturate((int64_t)whole.y1 + dy), Saturate((int64_t)whole.x2 + dx),
         Saturate((int64_t)whole.y2 + dy)};
  } else if (!op.args.RegionOf(op.image, r)) {
    return false;
  }
  if (!op.args.Word(font) || !op.args.Int(sizeX) || !op.args.Int(sizeY)) return false;

  DibRgbQuad colour{255, 255, 255, 0}, shadowColour{0, 0, 0, 0};
  int32_t opacity = 85, shadowX = 0, shadowY = 0, shadowOpacity = 127, lineSpacing = 0, spacingAdj = 0;
  std::string horizontal, vertical, wrap, noAntiAliasing;
  // Each optional value is reached only if every earlier one was given.
  op.args.OptColor(colour) && op.args.OptInt(opacity) && op.args.OptInt(shadowX) && op.args.OptInt(shadowY) &&
      op.args.OptColor(shadowColour) && op.args.OptInt(shadowOpacity) && op.args.OptInt(lineSpacing) &&
      op.args.OptWord(horizontal) && op.args.OptWord(vertical) && op.args.OptWord(wrap) &&
      op.args.OptInt(spacingAdj) && op.args.OptWord(noAntiAliasing);

  const CZekInfo* info = ZimTextInfo(op.ctx.engine);
  // Raw forms skip the lookup, so the id token is the text itself; otherwise the block is the text
  // block whose id entry matches.
  const CZekInfoBlock* block = info && !raw ? info->FindBlock("text", "id", id.c_str()) : nullptr;
  const CZekInfoBlock* defaults = info ? info->FindBlock("text_defaults", nullptr, nullptr) : nullptr;
  int64_t x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2, sx = sizeX, sy = sizeY;
  int32_t imageAdjX = 0, imageAdjY = 0;
  std::string fontName = font;
  if (block) {
    // An _abs entry replaces the coordinate and an _rel entry adds to it. Example: no xmin_abs,
    // xmin_rel 4 gives the script's x1 plus 4.
    x1 = block->GetInt("xmin_abs", (int32_t)x1) + (int64_t)block->GetInt("xmin_rel", 0);
    y1 = block->GetInt("ymin_abs", (int32_t)y1) + (int64_t)block->GetInt("ymin_rel", 0);
    x2 = block->GetInt("xmax_abs", (int32_t)x2) + (int64_t)block->GetInt("xmax_rel", 0);
    y2 = block->GetInt("ymax_abs", (int32_t)y2) + (int64_t)block->GetInt("ymax_rel", 0);
    fontName = block->GetString("font_name", fontName.c_str());
    sx = block->GetInt("font_size_x", sizeX);
    sy = block->GetInt("font_size_y", sizeY);
    colour = FromInfo(block, "font_color_red", "font_color_green", "font_color_blue", colour);
    opacity = block->GetInt("font_opacity", opacity);
    shadowX = block->GetInt("font_shadow_x", shadowX);
    shadowY = block->GetInt("font_shadow_y", shadowY);
    shadowColour =
        FromInfo(block, "font_shadow_color_red", "font_shadow_color_green", "font_shadow_color_blue", shadowColour);
    shadowOpacity = block->GetInt("font_shadow_opacity", shadowOpacity);
    lineSpacing = block->GetInt("line_spacing", lineSpacing);
    horizontal = block->GetString("horiz_center", horizontal.c_str());
    vertical = block->GetString("vert_center", vertical.c_str());
    wrap = block->GetString("word_wrap", wrap.c_str());
    noAntiAliasing = block->GetString("disable_anti_aliasing", noAntiAliasing.c_str());
    spacingAdj = block->GetInt("spacing_adj", spacingAdj);
    imageAdjX = block->GetInt("image_adj_x", 0);
    imageAdjY = block->GetInt("image_adj_y", 0);
  }
  // Precedence is the text block, then text_defaults, then the built-in value.
  auto fit = [&](const char* key, int32_t def) {
    int32_t v = defaults ? defaults->GetInt(key, def) : def;
    return block ? block->GetInt(key, v) : v;
  };
  bool fitEnabled = defaults ? defaults->GetBool("scale_font_to_fit_rect_enabled", false) : false;
  if (block) fitEnabled = block->GetBool("scale_font_to_fit_rect_enabled", fitEnabled);
  int64_t increment = fit("scale_font_to_fit_rect_increment", 64);
  int64_t minimum = fit("scale_font_to_fit_rect_min_font_size", 64);
  const int64_t topBorder = fit("scale_font_to_fit_rect_top_border", 0);
  const int64_t bottomBorder = fit("scale_font_to_fit_rect_bottom_border", 0);
  const int64_t leftBorder = fit("scale_font_to_fit_rect_left_border", 0);
  const int64_t rightBorder = fit("scale_font_to_fit_rect_right_border", 0);
  // Otherwise the shrinking below would never end.
  if (increment < 1) increment = 64;
  // Sizes here are in 1/64 units, matching Size26.
  if (minimum < 1) minimum = 1;

  const uint32_t flags = LayoutFlags(horizontal, vertical, wrap, noAntiAliasing);
  int32_t left = Saturate(x1), top = Saturate(y1), right = Saturate(x2), bottom = Saturate(y2);

  // A block with an image entry draws that picture instead of text and returns without recording
  // the id.
  if (block && block->FindEntry("image")) {
    auto picture = LoadImage(op.ctx, block->GetString("image", ""), op.depth);
    if (!picture) return false;
    const int64_t pw = picture->GetWidth(), ph = picture->GetHeight();
    // Example: region x 10..109 and a 40-wide picture, centred, gives px = 10 + (100 - 40) / 2 =
    // 40.
    int64_t px = (flags & 0x4) ? x1 : (flags & 0x8) ? x2 - pw + 1 : x1 + (x2 - x1 + 1 - pw) / 2;
    int64_t py = (flags & 0x1) ? y1 : (flags & 0x2) ? y2 - ph + 1 : y1 + (y2 - y1 + 1 - ph) / 2;
    px += imageAdjX;
    py += imageAdjY;
    const int64_t tw = op.image.GetWidth(), th = op.image.GetHeight();
    for (int64_t y = 0; y < ph; ++y) {
      if (py + y < 0 || py + y >= th) continue;
      // Only colour is copied; the picture's alpha is ignored.
      for (int64_t x = 0; x < pw; ++x)
        if (px + x >= 0 && px + x < tw)
          SetColor(op.image, (int32_t)(px + x), (int32_t)(py + y), GetColor(*picture, (int32_t)x, (int32_t)y));
    }
    return true;
  }

  std::string text = raw ? id : std::string();
  if (!raw) {
    const char* val = block ? block->GetString("val", nullptr) : nullptr;
    // A text block without a val entry, or no block at all, fails the operation.
    if (!val) return false;
    text = val;
  }
  ZimTextStyle style;
  // An empty font name is passed as null.
  style.fontName = fontName.empty() ? nullptr : fontName.c_str();
  style.colour = PackedColor(colour);
  style.alpha = opacity;
  style.shadowDx = shadowX;
  style.shadowDy = shadowY;
  style.shadowColour = PackedColor(shadowColour);
  style.shadowAlpha = shadowOpacity;
  style.lineSpacing = lineSpacing;
  style.flags = flags;
  style.extraAdvance = spacingAdj;
  int64_t w26 = (int64_t)Size26(sx), h26 = (int64_t)Size26(sy);
  // Each pass calls ZimDrawText with its last argument true on copies of the bounds, which it
  // updates, and compares them with the rectangle less its borders, all in 1/64 units. Example:
  // size 12 (768), increment 64, minimum 64 shrinks by one point per pass until it fits or both
  // sizes reach 64.
  if (fitEnabled) {
    for (;;) {
      style.width26 = (int32_t)w26;
      style.height26 = (int32_t)h26;
      int32_t l = left, t = top, rr = right, b = bottom;
      if (!ZimDrawText(op.ctx.engine, &op.image, text.c_str(), l, t, rr, b, style, true)) return false;
      const bool fits = (int64_t)l * 64 >= x1 * 64 + leftBorder && (int64_t)rr * 64 <= x2 * 64 - rightBorder &&
                        (int64_t)t * 64 >= y1 * 64 + topBorder && (int64_t)b * 64 <= y2 * 64 - bottomBorder;
      if (fits || (w26 <= minimum && h26 <= minimum)) break;
      if (w26 > minimum) w26 = std::max(w26 - increment, minimum);
      if (h26 > minimum) h26 = std::max(h26 - increment, minimum);
    }
  }
  style.width26 = (int32_t)w26;
  style.height26 = (int32_t)h26;
  // Draws into the original bounds with the size the fitting loop settled on.
  if (!ZimDrawText(op.ctx.engine, &op.image, text.c_str(), left, top, right, bottom, style, false)) return false;
  // Only ids looked up as text blocks are recorded.
  if (!raw && op.ctx.used) Remember(&op.ctx.used->textIds, id);
  return true;
}

// ---- the run -------------------------------------------------------------------------------------

enum class Kind { kStartSize, kStartImage, kOther, kUnknown };

// Returns true for any listed name; the operation's own result is discarded, so a failing
// operation does not stop the script.
bool RunOperation(Op& op, const std::string& name) {
  struct Entry {
    const char* name;
    bool (*run)(Op&);
  };
  static const Entry kOps[] = {
      {"draw", OpDraw},
      {"drawtrans", OpDrawTrans},
      {"drawaltmask", OpDrawAltMask},
      {"fill", OpFill},
      {"setifcolorandonedge", OpSetIfColorAndOnEdge},
      {"setifcolorandnearcolor", OpSetIfColorAndNearColor},
      {"rotateleft", [](Op& o) { return o.image.RotateLeft(); }},
      {"rotateright", [](Op& o) { return o.image.RotateRight(); }},
      {"rotate180", [](Op& o) { return o.image.Rotate180(); }},
      {"flip", [](Op& o) { return o.image.Flip(); }},
      {"flipy", [](Op& o) { return o.image.Flip(); }},
      {"mirror", [](Op& o) { return o.image.Mirror(); }},
      {"flipx", [](Op& o) { return o.image.Mirror(); }},
      {"flipinregion", [](Op& o) { return OpFlipInRegion(o, true); }},
      {"flipyinregion", [](Op& o) { return OpFlipInRegion(o, true); }},
      {"mirrorinregion", [](Op& o) { return OpFlipInRegion(o, false); }},
      {"flipxinregion", [](Op& o) { return OpFlipInRegion(o, false); }},
      {"setifcolor", [](Op& o) { return OpSetIfColor(o, true); }},
      {"setifnotcolor", [](Op& o) { return OpSetIfColor(o, false); }},
      {"text", [](Op& o) { return OpText(o, false, false); }},
      {"textraw", [](Op& o) { return OpText(o, true, false); }},
      {"textallimg", [](Op& o) { return OpText(o, false, true); }},
      {"textallimgraw", [](Op& o) { return OpText(o, true, true); }},
      {"recolorrange", OpRecolorRange},
      {"resample", [](Op& o) { return OpResample(o, false); }},
      {"resamplepercent", [](Op& o) { return OpResample(o, true); }},
      {"translate", OpTranslate},
      {"rotate", OpRotate},
      {"createmask", OpCreateMask},
      {"fillmask", OpFillMask},
      {"setmaskifcolor", OpSetMaskIfColor},
      {"computemaskfromcolor", OpComputeMaskFromColor},
      {"light", OpLight},
      {"gamma", OpGamma},
  };
  for (const Entry& e : kOps)
    if (EqualNoCase(name, e.name)) {
      e.run(op);
      return true;
    }
  return false;
}

// Holds the two start names plus every name in kOps; a name missing here aborts the whole run as
// unknown even if kOps has it.
bool IsKnown(const std::string& name) {
  static const char* const kNames[] = {
      "startsize", "startimage", "draw", "drawtrans", "drawaltmask", "fill", "setifcolorandonedge",
      "setifcolorandnearcolor", "rotateleft", "rotateright", "rotate180", "flip", "flipy", "mirror", "flipx",
      "flipinregion", "flipyinregion", "mirrorinregion", "flipxinregion", "setifcolor", "setifnotcolor", "text",
      "textraw", "textallimg", "textallimgraw", "recolorrange", "resample", "resamplepercent", "translate",
      "rotate", "createmask", "fillmask", "setmaskifcolor", "computemaskfromcolor", "light", "gamma"};
  for (const char* n : kNames)
    if (EqualNoCase(name, n)) return true;
  return false;
}

// Negative sizes fail, and a negative bit depth is passed as 0.
bool StartSize(RunContext& ctx, Args& args, CDibImage* target) {
  int32_t w, h;
  if (!args.Int(w) || !args.Int(h) || w < 0 || h < 0) return false;
  if (!WithinCap(ctx, (uint32_t)w, (uint32_t)h)) return false;
  if (!target->Create((uint32_t)w, (uint32_t)h, (uint32_t)std::max(ctx.bitsPerPixel, 0), (uint32_t)ctx.formatTag))
    return false;
  // A blank start is black rather than whatever the allocation held.
  target->Clear(0);
  return true;
}

// Pixels are copied using stored row numbers on both sides, so no Row conversion is needed; alpha
// is copied only when the loaded image uses it.
bool StartImage(RunContext& ctx, Args& args, CDibImage* target, int depth) {
  std::string name;
  if (!args.Word(name)) return false;
  auto image = LoadImage(ctx, name, depth);
  if (!image) return false;
  const uint32_t w = image->GetWidth(), h = image->GetHeight();
  if (!target->Create(w, h, (uint32_t)std::max(ctx.bitsPerPixel, 0), (uint32_t)ctx.formatTag)) return false;
  target->Clear(0);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      target->SetPixelColor((int32_t)x, (int32_t)y, image->GetPixelColor((int32_t)x, (int32_t)y, false), false);
  if (UsesAlpha(*image)) target->AlphaCopy(*image);
  return true;
}

// Needs at least 8 bytes starting with "ZIM 1.0"; the rest of that header line is skipped. Returns
// the number of lines run, start line included, or a code for the first line that stops the run.
int RunScript(RunContext& ctx, const char* text, int length, CDibImage* target, int depth) {
  if (!text || length < 8 || !target) return kZimNoScript;
  if (std::memcmp(text, "ZIM ", 4) != 0) return kZimNoScript;
  if (std::memcmp(text + 4, "1.0", 3) != 0) return kZimBadVersion;
  int pos = 7;
  while (pos < length && text[pos] != '\n' && text[pos] != '\r') ++pos;
  // Example: "ZIM 1.0\n" alone has length 8, so pos 7 plus 1 reaches the end and there is no
  // script.
  if (pos + 1 >= length) return kZimNoScript;
  ++pos;

  int count = 0;
  bool started = false;
  std::string line;
  while (NextLine(text, length, &pos, line)) {
    Tokens tokens = Tokenize(line);
    if (tokens.empty()) continue;
    const std::string& name = tokens[0];
    // An unknown name aborts the run even after earlier lines have changed the target.
    if (!IsKnown(name)) return kZimUnknownOperation;
    Args args(tokens);
    const bool isStartSize = EqualNoCase(name, "startsize"), isStartImage = EqualNoCase(name, "startimage");
    if (isStartSize || isStartImage) {
      // A start line is allowed only as the first counted line, so a second start line also ends
      // here.
      if (count > 0) return kZimStartTooLate;
      if (isStartSize && !StartSize(ctx, args, target)) return kZimStartSizeFailed;
      if (isStartImage && !StartImage(ctx, args, target, depth)) return kZimStartImageFailed;
      started = true;
    } else {
      if (!started) return kZimNotStarted;
      Op op{ctx, *target, args, depth};
      RunOperation(op, name);
    }
    ++count;
  }
  return count;
}

}  // namespace

// Public entry: each call gets a fresh context whose chain starts empty, so the top-level script's
// own name is not in it.
int RunZimScript(CRezFileSource* source, const char* text, int length, CDibImage* target, int formatTag,
                 int bitsPerPixel, CZekText* textEngine, ZimUsedList* usedList, int depth,
                 const ZimScriptLimits& limits) {
  RunContext ctx{source, textEngine, usedList, formatTag, bitsPerPixel, limits, {}, 0};
  return RunScript(ctx, text, length, target, depth);
}

void SetZimScriptAlphaEnabled(bool enabled) { g_bZimAlpha = enabled; }
bool IsZimScriptAlphaEnabled() { return g_bZimAlpha; }
