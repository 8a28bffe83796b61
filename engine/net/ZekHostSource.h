// Where the post service sends a record's attempts: a fixed host, or a rotation over numbered
// servers of one domain that steers away from a host that failed and back to one that answered.
//
// Host texts handed out stay valid until the next call on the same source; callers copy them.
// A source is used under the post service's lock only, so it keeps no lock of its own.
#pragma once

#include <string>

#include "platform/WinRand.h"

class CZekHostSource {
public:
  virtual ~CZekHostSource() {}
  virtual bool Init(const char* domain) = 0;
  virtual void Term() = 0;
  // The host for the next attempt of a record, given the hosts of its last two attempts (null or
  // empty when there are none); null when no host can be given.
  virtual const char* GetHost(const char* lastHost, const char* hostBefore) = 0;
  virtual void SetGoodHost(const char* host) = 0;
  virtual void SetFailedHost(const char* host) = 0;
  // What the service looks sources up by: the kind and the domain given to Init.
  virtual bool IsFixed() const = 0;
  const char* GetDomain() const { return m_domain.c_str(); }

protected:
  std::string m_domain;
};

// The domain is the host, always.
class CZekFixedHost : public CZekHostSource {
public:
  bool Init(const char* domain) override;
  void Term() override;
  const char* GetHost(const char* lastHost, const char* hostBefore) override;
  void SetGoodHost(const char*) override {}
  void SetFailedHost(const char*) override {}
  bool IsFixed() const override { return true; }
};

// Hosts "try<t>.srv<s>.<domain>" with t from 1 to 3 and s from 1 to 12. A record's first attempt
// goes to the good host when one is known, else to try 1 of the start server (the next server when
// that one just failed); later attempts take the lowest try on the same server that the record and
// the failed host have not used, and move to try 1 of the next server once three are used.
class CZekHostRotation : public CZekHostSource {
public:
  static constexpr int kServers = 12;
  static constexpr int kTries = 3;

  // Picks the start server from a generator of the rotation's own, seeded with the time in
  // seconds; the process-wide generator is left alone. False for a null or empty domain.
  bool Init(const char* domain) override;
  void Term() override;
  const char* GetHost(const char* lastHost, const char* hostBefore) override;
  // Remembers the good host; forgets the failed host when it is the same server and try.
  void SetGoodHost(const char* host) override;
  // Remembers the failed host; forgets the good host when it is the same server and try.
  void SetFailedHost(const char* host) override;
  bool IsFixed() const override { return false; }

  int GetStartServer() const { return m_startServer; }
  // Test hook: the start server (1 to 12; other values are ignored).
  void SetStartServer(int server);
  const char* GetGoodHost() const { return m_goodHost.c_str(); }
  const char* GetFailedHost() const { return m_failedHost.c_str(); }

  // The try (first run of digits) and the server (the next run) of a host text; 0 for what is missing.
  static void ParseHost(const char* host, int* tryNumber, int* server);

private:
  // Forms the host text of a try and server into the current text; out-of-range numbers keep it.
  const char* FormHost(int tryNumber, int server);
  int NextServer(int server) const { return server % kServers + 1; }
  int SmallestFreeTry(int server, int usedA, int usedB) const;

  CWinRandom m_random;
  int m_startServer = 1;
  std::string m_current;
  std::string m_goodHost;
  int m_goodServer = 0;
  int m_goodTry = 0;
  std::string m_failedHost;
  int m_failedServer = 0;
  int m_failedTry = 0;
  bool m_initialised = false;
};
