/*
 * Builds form bodies that add scores to a board or fetch a range of them, and sends each through
 * CZekServerPost. The request is then polled to completion, and "name[index]=value" entries are
 * read back out of the reply. Score fields build up in m_postBody through the AddScoreField calls.
 * AddScores and FormatOffline append the fixed fields to a copy, so the score fields stay until a
 * done poll or ClearScoreFields. A non-zero m_request marks a request in flight and blocks new
 * ones. Only a done poll or CancelRequest clears it. Offline saves store a scrambled add body in a
 * profile file. LoadOffline puts it back in the get reply buffer, where the GetReply calls read
 * it.
 */
#include "engine/net/ZekLeaderboard.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/net/ZekScramble.h"
#include "platform/Win32Profile.h"

namespace {

const int kKeyIndex = 0;
const int kNumberBuffer = 64;

// A null text becomes an empty one. Longer texts are cut to kTextSize - 1 characters.
void CopyText(char* out, const char* text) {
  std::snprintf(out, CZekLeaderboard::kTextSize, "%s", text ? text : "");
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

// The form separators '&', '=', '[' and ']' and bytes of 127 and up become a backslash and three
// octal digits; for example, '&' (38) becomes "\046". A backslash is doubled. Each byte grows to
// at most 4, so callers size the output 4 * length + 1. On overflow the output keeps every whole
// piece written so far, is terminated, and the call returns false.
bool EscapeFormValue(const char* value, char* out, int outSize) {
  if (!value || !out || outSize < 1) return false;
  int n = 0;
  for (const unsigned char* p = (const unsigned char*)value; *p; ++p) {
    unsigned char c = *p;
    char piece[5];
    int length;
    if (c == '&' || c == '=' || c == '[' || c == ']' || c >= 127) {
      piece[0] = '\\';
      piece[1] = (char)('0' + (c >> 6));
      piece[2] = (char)('0' + ((c >> 3) & 7));
      piece[3] = (char)('0' + (c & 7));
      length = 4;
    } else if (c == '\\') {
      piece[0] = piece[1] = '\\';
      length = 2;
    } else {
      piece[0] = (char)c;
      length = 1;
    }
    if (n + length + 1 > outSize) {
      out[n] = 0;
      return false;
    }
    std::memcpy(out + n, piece, (size_t)length);
    n += length;
  }
  out[n] = 0;
  return true;
}

// This reverses EscapeFormValue. Octal codes of 0 or above 255 are not decoded: the backslash is
// copied as a plain byte and the digits follow as text. An escape cut short by length, such as
// "\04" at the end, is also copied as it stands.
bool UnescapeFormValue(const char* value, int length, char* out, int outSize) {
  if (!value || length < 0 || !out || outSize < 1) return false;
  int n = 0;
  int i = 0;
  while (i < length) {
    char c = value[i];
    int used = 1;
    if (c == '\\' && i + 1 < length && value[i + 1] == '\\') {
      used = 2;
    } else if (c == '\\' && i + 3 < length && IsOctal(value[i + 1]) && IsOctal(value[i + 2]) &&
               IsOctal(value[i + 3])) {
      int code = (value[i + 1] - '0') * 64 + (value[i + 2] - '0') * 8 + (value[i + 3] - '0');
      if (code >= 1 && code <= 255) {
        c = (char)code;
        used = 4;
      }
    }
    // Each byte needs room for itself and the terminator.
    if (n + 2 > outSize) {
      out[n] = 0;
      return false;
    }
    out[n++] = c;
    i += used;
  }
  out[n] = 0;
  return true;
}

bool UnescapeFormValue(const char* value, char* out, int outSize) {
  if (!value) return false;
  size_t length = std::strlen(value);
  // The length parameter is an int, so longer texts are refused rather than truncated.
  if (length > (size_t)INT32_MAX) return false;
  return UnescapeFormValue(value, (int)length, out, outSize);
}

// Finds the first key at the start of the reply or right after an '&'. Thanks to this, "rank[1]"
// never matches inside "dailyrank[1]". The value stops at '&' or at any byte below 32, so a
// trailing CR, LF or the terminator ends it. An empty value counts as not found.
bool GetReplyValue(const char* reply, const char* key, char* out, int outSize) {
  if (!reply || !key || !*key || !out || outSize < 1) return false;
  size_t keyLength = std::strlen(key);
  const char* p = reply;
  for (;;) {
    // Only whole keys: at the start or right after a separator, followed by "=".
    if (std::strncmp(p, key, keyLength) == 0 && p[keyLength] == '=') break;
    p = std::strchr(p, '&');
    if (!p) return false;
    ++p;
  }
  const unsigned char* value = (const unsigned char*)p + keyLength + 1;
  const unsigned char* end = value;
  while (*end >= 32 && *end != '&') ++end;
  if (end == value) return false;
  return UnescapeFormValue((const char*)value, (int)(end - value), out, outSize);
}

CZekLeaderboard::CZekLeaderboard()
    : m_replyTextOut(nullptr),
      m_rankIndex(0),
      m_dailyRankIndex(0),
      m_rankOut(nullptr),
      m_dailyRankOut(nullptr),
      m_postLength(0),
      m_service(nullptr),
      m_request(0),
      m_requestIsGet(false),
      m_flags(0),
      m_initialised(false) {
  m_getReply[0] = m_postBody[0] = m_offline[0] = m_addReply[0] = 0;
  m_domain[0] = m_path[0] = m_game[0] = m_version[0] = 0;
  m_language[0] = m_region[0] = m_channelId[0] = m_partnerId[0] = 0;
}

// Service, domain, path, game and version are required. Language and region fall back to defaults.
// A null partner or channel id leaves it empty, and AppendIdentity then omits it. Initialising
// again terminates first, which cancels any request in flight.
bool CZekLeaderboard::Init(CZekServerPost* service, const char* domain, const char* path, const char* game,
                           const char* version, const char* language, const char* region, uint32_t flags,
                           const char* partnerId, const char* channelId) {
  if (!service || !domain || !path || !game || !version) return false;
  if (m_initialised) Term();
  m_service = service;
  CopyText(m_domain, domain);
  CopyText(m_path, path);
  CopyText(m_game, game);
  CopyText(m_version, version);
  CopyText(m_language, language ? language : "english");
  CopyText(m_region, region ? region : "northamerica");
  CopyText(m_partnerId, partnerId);
  CopyText(m_channelId, channelId);
  m_flags = flags;
  m_request = 0;
  m_initialised = true;
  return true;
}

void CZekLeaderboard::Term() {
  if (!m_initialised) return;
  CancelRequest();
  m_initialised = false;
}

// Bit 1 wins over bit 2 when both are set.
int32_t CZekLeaderboard::PostFlags() const {
  if (m_flags & 1) return CZekServerPost::kFlagRawBody | CZekServerPost::kFlagPlainReply;
  if (m_flags & 2) return CZekServerPost::kFlagBinary;
  return 0;
}

// Index 0 is refused because ReadValue cannot read an index of 0 back. Each field ends in '&',
// which lets AddScores start its fixed fields with no separator of their own. For example, index
// 2, name "score" and value "100" append "score[2]=100&".
bool CZekLeaderboard::AddScoreField(int index, const char* name, const char* value) {
  if (!m_initialised || index == 0 || !name || !*name || std::strlen(name) > kMaxNameLength || !value) return false;
  size_t valueLength = std::strlen(value);
  if (valueLength > kMaxValueLength) return false;
  std::vector<char> escaped(valueLength * 4 + 1);
  if (!EscapeFormValue(value, escaped.data(), (int)escaped.size())) return false;
  int room = kBodySize - m_postLength;
  int n = std::snprintf(m_postBody + m_postLength, (size_t)room, "%s[%i]=%s&", name, index, escaped.data());
  // A field that does not fit is refused whole, so the body never ends inside a field.
  if (n < 0 || n >= room) {
    // snprintf may have written part of the field; the terminator goes back at the old end.
    m_postBody[m_postLength] = 0;
    return false;
  }
  m_postLength += n;
  return true;
}

bool CZekLeaderboard::AddScoreFieldInt(int index, const char* name, int value) {
  char text[kNumberBuffer];
  std::snprintf(text, sizeof text, "%i", value);
  return AddScoreField(index, name, text);
}

bool CZekLeaderboard::AddScoreFieldInt64(int index, const char* name, int64_t value) {
  char text[kNumberBuffer];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return AddScoreField(index, name, text);
}

bool CZekLeaderboard::AddScoreFieldBool(int index, const char* name, bool value) {
  return AddScoreField(index, name, value ? "true" : "false");
}

void CZekLeaderboard::ClearScoreFields() {
  m_postBody[0] = 0;
  m_postLength = 0;
}

// When first is true the leading '&' is left out. On overflow the body is cut back to its old
// length.
bool CZekLeaderboard::AppendField(char* body, int* length, int size, const char* key, const char* value,
                                  bool first) {
  std::vector<char> escaped(std::strlen(value) * 4 + 1);
  if (!EscapeFormValue(value, escaped.data(), (int)escaped.size())) return false;
  int room = size - *length;
  int n = std::snprintf(body + *length, (size_t)room, "%s%s=%s", first ? "" : "&", key, escaped.data());
  if (n < 0 || n >= room) {
    body[*length] = 0;
    return false;
  }
  *length += n;
  return true;
}

bool CZekLeaderboard::AppendIdentity(char* body, int* length, int size) {
  return (!m_partnerId[0] || AppendField(body, length, size, "partnerid", m_partnerId, false)) &&
         (!m_channelId[0] || AppendField(body, length, size, "channelid", m_channelId, false));
}

// The fixed fields go onto a copy, so m_postBody still holds only the score fields if the post is
// refused or must be sent again. A body too long for kBodySize is reported as kBadBoard, the same
// code as a bad board name. The rank indices and output pointers are kept until PollAddScores
// fills them in.
int CZekLeaderboard::AddScores(const char* board, char* replyTextOut, int rankIndex, int* rankOut,
                               int dailyRankIndex, int* dailyRankOut) {
  if (!m_initialised) return kNotInitialised;
  if (m_request) return kBusy;
  if (!board || !*board) return kBadBoard;
  if (m_postLength == 0) return kNothingToSend;
  m_rankIndex = rankIndex;
  m_rankOut = rankOut;
  m_dailyRankIndex = dailyRankIndex;
  m_dailyRankOut = dailyRankOut;
  m_replyTextOut = replyTextOut;
  if (m_replyTextOut) m_replyTextOut[0] = 0;

  std::vector<char> body(kBodySize);
  std::memcpy(body.data(), m_postBody, (size_t)m_postLength + 1);
  int length = m_postLength;
  bool fits = AppendField(body.data(), &length, kBodySize, "action", "addscores", true) &&
              AppendField(body.data(), &length, kBodySize, "game", m_game, false) &&
              AppendField(body.data(), &length, kBodySize, "board", board, false) &&
              AppendField(body.data(), &length, kBodySize, "version", m_version, false) &&
              AppendField(body.data(), &length, kBodySize, "region", m_region, false) &&
              AppendField(body.data(), &length, kBodySize, "language", m_language, false) &&
              AppendIdentity(body.data(), &length, kBodySize);
  if (!fits) return kBadBoard;
  m_addReply[0] = 0;
  if (!m_service->Post(m_domain, m_path, body.data(), length, PostFlags(), m_addReply, kReplySize, &m_request,
                       kTimeOutSeconds, kAttempts, kIntervalSeconds)) {
    // m_request is handed to the service by address, so a refused post resets it here. Otherwise a
    // later call would see kBusy.
    m_request = 0;
    return kRefused;
  }
  m_requestIsGet = false;
  return kSent;
}

int CZekLeaderboard::GetScores(const char* board, int first, int last, char* replyTextOut) {
  if (!m_initialised) return kNotInitialised;
  // A second request would overwrite the handle of the first, which would then never be released.
  if (m_request) return kBusy;
  if (!board || !*board || first < 1 || last < first) return kBadBoard;
  m_replyTextOut = replyTextOut;
  if (m_replyTextOut) m_replyTextOut[0] = 0;
  m_rankIndex = m_dailyRankIndex = 0;
  m_rankOut = m_dailyRankOut = nullptr;

  // The body is built from scratch in a buffer of kMaxGetBody + 1 bytes. The score fields in
  // m_postBody are left out.
  char body[kMaxGetBody + 1];
  int length = 0;
  char range[64];
  // The range is added unescaped because its '&' and '=' must stay separators. For example, 1 to
  // 10 gives "&start=1&end=10".
  std::snprintf(range, sizeof range, "&start=%i&end=%i", first, last);
  bool fits = AppendField(body, &length, sizeof body, "action", "getscores", true) &&
              AppendField(body, &length, sizeof body, "board", board, false) &&
              AppendField(body, &length, sizeof body, "game", m_game, false) &&
              AppendField(body, &length, sizeof body, "version", m_version, false) &&
              AppendField(body, &length, sizeof body, "region", m_region, false) &&
              AppendField(body, &length, sizeof body, "language", m_language, false);
  if (fits) {
    int room = (int)sizeof body - length;
    int n = std::snprintf(body + length, (size_t)room, "%s", range);
    fits = n < room;
    if (fits) length += n;
  }
  fits = fits && AppendIdentity(body, &length, sizeof body);
  if (!fits) return kBadBoard;
  m_getReply[0] = 0;
  if (!m_service->PostString(m_domain, m_path, body, PostFlags(), m_getReply, kReplySize, &m_request,
                             kTimeOutSeconds, kAttempts, kIntervalSeconds)) {
    m_request = 0;
    return kRefused;
  }
  m_requestIsGet = true;
  return kSent;
}

// A positive index reads "name[index]", a negative one reads the bare name, and 0 is refused. A
// name too long for the key buffer also fails, so no shorter key is ever looked up.
bool CZekLeaderboard::ReadValue(const char* reply, const char* name, int index, char* out, int size) {
  if (!name || !*name) return false;
  char key[kMaxNameLength + 32];
  if (index > 0) {
    if (std::snprintf(key, sizeof key, "%s[%i]", name, index) >= (int)sizeof key) return false;
  } else if (index < 0) {
    if (std::snprintf(key, sizeof key, "%s", name) >= (int)sizeof key) return false;
  } else {
    return false;
  }
  return GetReplyValue(reply, key, out, size);
}

bool CZekLeaderboard::ReadRank(const char* reply, const char* name, int index, int* out) {
  char text[kNumberBuffer];
  if (!ReadValue(reply, name, index, text, sizeof text)) return false;
  *out = (int)std::strtol(text, nullptr, 10);
  return true;
}

// Serves both adds and gets, reading from the buffer that matches the last request. Pending,
// cancelled and all-failed states are passed through. Any other state that is not done gives
// kFailed. In every one of these cases the request is kept, so it must be polled again or
// cancelled.
int CZekLeaderboard::PollAddScores() {
  if (!m_initialised) return kNotInitialised;
  if (!m_request) return kNoRequest;
  int state = m_service->GetPostState(m_request);
  if (state == CZekServerPost::kStatePending || state == CZekServerPost::kStateCancelled ||
      state == CZekServerPost::kStateAllFailed || state == CZekServerPost::kStateAllFailedAtOnce)
    return state;
  if (state != CZekServerPost::kStateDone) return kFailed;
  const char* reply = m_requestIsGet ? m_getReply : m_addReply;
  // A rank missing from the reply is written as 0. After GetScores both indices are 0, so no rank
  // is read.
  if (m_rankIndex != 0 && m_rankOut && !ReadRank(reply, "rank", m_rankIndex, m_rankOut)) *m_rankOut = 0;
  if (m_dailyRankIndex != 0 && m_dailyRankOut && !ReadRank(reply, "dailyrank", m_dailyRankIndex, m_dailyRankOut))
    *m_dailyRankOut = 0;
  m_service->ReleasePost(m_request);
  m_request = 0;
  // The fields are cleared on every done poll, including one for GetScores.
  ClearScoreFields();
  return kDone;
}

int CZekLeaderboard::CancelRequest() {
  if (!m_initialised) return kNotInitialised;
  if (!m_request) return kNoRequest;
  // Both calls are needed: the cancel stops the post, and the release frees its handle.
  m_service->CancelPost(m_request);
  m_service->ReleasePost(m_request);
  m_request = 0;
  return kCancelled;
}

// Reads only the get reply, which GetScores or LoadOffline fills. The index must be positive.
bool CZekLeaderboard::GetReplyString(int index, const char* name, char* out, int size) {
  if (index <= 0) return false;
  return ReadValue(m_getReply, name, index, out, size);
}

int CZekLeaderboard::GetReplyInt(int index, const char* name, int defaultValue) {
  char text[kNumberBuffer];
  return GetReplyString(index, name, text, sizeof text) ? (int)std::strtol(text, nullptr, 10) : defaultValue;
}

int64_t CZekLeaderboard::GetReplyInt64(int index, const char* name, int64_t defaultValue) {
  char text[kNumberBuffer];
  return GetReplyString(index, name, text, sizeof text) ? (int64_t)std::strtoll(text, nullptr, 10) : defaultValue;
}

bool CZekLeaderboard::GetReplyBool(int index, const char* name, bool defaultValue) {
  char text[kNumberBuffer];
  // Only the exact text "true" gives true. Any other value that is present gives false.
  return GetReplyString(index, name, text, sizeof text) ? std::strcmp(text, "true") == 0 : defaultValue;
}

bool CZekLeaderboard::SaveOffline(const char* key, const char* file, const char* section) {
  if (!file || !section) return false;
  std::string text;
  return FormatOffline(key, &text) && WritePrivateProfileStringA(section, key, text.c_str(), file) != FALSE;
}

// Builds the same body as AddScores but without the action field, with key as the board. It is
// scrambled with key index 0 into m_offline, and the result is copied out from there.
bool CZekLeaderboard::FormatOffline(const char* key, std::string* text) {
  if (!m_initialised || !key || !text) return false;
  std::vector<char> body(kBodySize);
  std::memcpy(body.data(), m_postBody, (size_t)m_postLength + 1);
  int length = m_postLength;
  bool fits = AppendField(body.data(), &length, kBodySize, "game", m_game, true) &&
              AppendField(body.data(), &length, kBodySize, "board", key, false) &&
              AppendField(body.data(), &length, kBodySize, "version", m_version, false) &&
              AppendField(body.data(), &length, kBodySize, "region", m_region, false) &&
              AppendField(body.data(), &length, kBodySize, "language", m_language, false) &&
              AppendIdentity(body.data(), &length, kBodySize);
  if (!fits || !ScrambleBuffer(body.data(), length, m_offline, kOfflineSize, kKeyIndex)) return false;
  text->assign(m_offline);
  return true;
}

bool CZekLeaderboard::LoadOffline(const char* key, const char* file, const char* section) {
  if (!m_initialised || !key || !file || !section) return false;
  m_getReply[0] = 0;
  // A missing entry reads as the empty default, which is refused below.
  GetPrivateProfileStringA(section, key, "", m_offline, kOfflineSize, file);
  if (!m_offline[0]) return false;
  // The unscrambled add body lands in m_getReply, so its "name[index]" fields can be read with
  // GetReplyString and its typed forms.
  if (!UnscrambleText(m_offline, m_getReply, kReplySize, kKeyIndex)) {
    m_getReply[0] = 0;
    return false;
  }
  return true;
}
