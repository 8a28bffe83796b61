// The client of one online score board: builds add-scores and get-scores bodies, posts them
// through the post service, polls the outcome, reads key=value replies and keeps an offline copy
// of the collected fields in a settings file.
//
// Form values are escaped (EscapeFormValue) before they go into a body: every field value,
// including game, board, version, region, language and the ids; field names are used as written.
// A field or body that does not fit is refused, never cut.
//
// About 1.5 MB: always allocate it on the heap. Main thread only.
#pragma once

#include <string>

#include <cstdint>

#include "engine/net/ZekServerPost.h"

// "&", "=", "[" and "]" become "\046", "\075", "\133", "\135"; "\" becomes "\\"; bytes 127 to 255
// become "\" and three octal digits; everything else is copied. False when the result and its
// zero do not fit outSize (out is then left terminated but incomplete when outSize > 0).
bool EscapeFormValue(const char* value, char* out, int outSize);
// "\\" gives "\"; "\" and three octal digits of value 1 to 255 give that byte; any other
// backslash is copied. Reads length bytes (the zero-terminated form reads up to its zero).
bool UnescapeFormValue(const char* value, char* out, int outSize);
bool UnescapeFormValue(const char* value, int length, char* out, int outSize);
// The unescaped value of key in a zero-terminated reply of "key=value" pairs joined by "&". The key
// matches only at the start of the reply or right after an "&"; the value ends at the next "&",
// the next byte below 32 or the end. False for a missing key, an empty value or a small buffer.
bool GetReplyValue(const char* reply, const char* key, char* out, int outSize);

class CZekLeaderboard {
public:
  static constexpr int kReplySize = 262144;
  static constexpr int kBodySize = 262144;
  static constexpr int kOfflineSize = 786432;
  static constexpr int kTextSize = 256;
  static constexpr int kMaxNameLength = 256;
  static constexpr int kMaxValueLength = 98304;
  static constexpr int kMaxGetBody = 1023;
  static constexpr int kTimeOutSeconds = 90;
  static constexpr int kAttempts = 3;
  static constexpr int kIntervalSeconds = 10;

  enum Status {
    kSent = 1,  // also: still pending
    kDone = 2,
    kCancelled = 3,
    kFailed = 4,
    kAllFailed = 5,
    kAllFailedAtOnce = 6,
    kNotInitialised = 7,
    kBadBoard = 8,
    kRefused = 11,
    kBusy = 12,
    kNothingToSend = 13,
    kNoRequest = 14,
  };

  CZekLeaderboard();

  // Client flags: bit 0 sends bodies as they are and takes plain replies; bit 1 alone uses the
  // binary scrambler; neither uses the text scrambler. A null language is "english", a null region
  // "northamerica"; texts are kept up to 255 characters. Collected fields are kept.
  bool Init(CZekServerPost* service, const char* domain, const char* path, const char* game, const char* version,
            const char* language, const char* region, uint32_t flags, const char* partnerId, const char* channelId);
  void Term();

  // Appends "<name>[<index>]=<escaped value>&" to the body. False when not initialised, index is 0,
  // the name is empty or longer than 256, the value is missing or longer than 98304, or it does
  // not fit the body.
  bool AddScoreField(int index, const char* name, const char* value);
  bool AddScoreFieldInt(int index, const char* name, int value);
  bool AddScoreFieldInt64(int index, const char* name, int64_t value);
  bool AddScoreFieldBool(int index, const char* name, bool value);
  // Empties the collected fields.
  void ClearScoreFields();

  // Sends the collected fields as "addscores". On success Poll stores rank[rankIndex] (plain "rank"
  // for a negative index; nothing for 0 or a null pointer) and likewise "dailyrank".
  int AddScores(const char* board, char* replyTextOut, int rankIndex, int* rankOut, int dailyRankIndex,
                int* dailyRankOut);
  // Asks for the entries first..last of a board; their fields are then read with GetReply*.
  int GetScores(const char* board, int first, int last, char* replyTextOut);
  // 1 pending, 2 done (ranks read, request released, fields emptied), 3 to 6 ended otherwise (the
  // request stays until CancelRequest), 7 or 14.
  int PollAddScores();
  int CancelRequest();

  // Values of "<name>[<index>]" (index above 0) in the get reply.
  bool GetReplyString(int index, const char* name, char* out, int size);
  int GetReplyInt(int index, const char* name, int defaultValue);
  int64_t GetReplyInt64(int index, const char* name, int64_t defaultValue);
  bool GetReplyBool(int index, const char* name, bool defaultValue);

  // The collected fields with the board's identity under key, scrambled: the text SaveOffline stores. False
  // when they do not fit.
  bool FormatOffline(const char* key, std::string* text);
  // That text as section/key of a settings file.
  bool SaveOffline(const char* key, const char* file, const char* section);
  // Reads them back into the get reply for the GetReply* readers; false (get reply empty) when
  // the key is missing or does not unscramble.
  bool LoadOffline(const char* key, const char* file, const char* section);

  bool IsInitialised() const { return m_initialised; }
  const char* GetPostBody() const { return m_postBody; }
  const char* GetReplyText() const { return m_getReply; }

private:
  int32_t PostFlags() const;
  // Appends the escaped "&<key>=<value>" (no "&" when first), false when it does not fit size.
  static bool AppendField(char* body, int* length, int size, const char* key, const char* value, bool first);
  bool AppendIdentity(char* body, int* length, int size);
  bool ReadValue(const char* reply, const char* name, int index, char* out, int size);
  bool ReadRank(const char* reply, const char* name, int index, int* out);

  char* m_replyTextOut;
  int m_rankIndex;
  int m_dailyRankIndex;
  int* m_rankOut;
  int* m_dailyRankOut;
  char m_getReply[kReplySize];
  char m_postBody[kBodySize];
  int m_postLength;
  char m_offline[kOfflineSize];
  char m_addReply[kReplySize];
  char m_domain[kTextSize];
  char m_path[kTextSize];
  char m_game[kTextSize];
  char m_version[kTextSize];
  char m_language[kTextSize];
  char m_region[kTextSize];
  char m_channelId[kTextSize];
  char m_partnerId[kTextSize];
  CZekServerPost* m_service;
  ZekPostHandle m_request;
  bool m_requestIsGet;
  uint32_t m_flags;
  bool m_initialised;
};
