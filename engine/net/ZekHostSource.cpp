/*
 * Hands out the hosts that a record's attempts go to. The fixed host always returns its domain.
 * The rotation builds "try<t>.srv<s>.<domain>" texts into m_current and reads the try and server
 * back out of texts it gave earlier with ParseHost. It also keeps one good and one failed host,
 * and never holds both for the same server and try. GetHost chooses between them by how many
 * earlier attempts the caller passes in: none, one or two.
 */
#include "engine/net/ZekHostSource.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool Given(const char* host) { return host && *host; }

}  // namespace

bool CZekFixedHost::Init(const char* domain) {
  if (!Given(domain)) return false;
  m_domain = domain;
  return true;
}

void CZekFixedHost::Term() { m_domain.clear(); }

const char* CZekFixedHost::GetHost(const char*, const char*) { return m_domain.c_str(); }

bool CZekHostRotation::Init(const char* domain) {
  if (!Given(domain)) return false;
  m_domain = domain;
  m_random.Seed((unsigned int)std::time(nullptr));
  // The remainder is shifted by one so that server numbers start at 1, as FormHost requires.
  m_startServer = m_random.Next() % kServers + 1;
  m_current.clear();
  m_goodHost.clear();
  m_goodServer = m_goodTry = 0;
  m_failedHost.clear();
  m_failedServer = m_failedTry = 0;
  m_initialised = true;
  return true;
}

void CZekHostRotation::Term() {
  m_initialised = false;
  m_domain.clear();
  m_current.clear();
  m_goodHost.clear();
  m_failedHost.clear();
  m_goodServer = m_goodTry = m_failedServer = m_failedTry = 0;
}

void CZekHostRotation::SetStartServer(int server) {
  if (server >= 1 && server <= kServers) m_startServer = server;
}

// Reads the first two runs of digits, whatever lies between them. For example, "try2.srv11.x"
// gives try 2 and server 11. Digits in the domain count only when fewer than two runs come before
// it.
void CZekHostRotation::ParseHost(const char* host, int* tryNumber, int* server) {
  int values[2] = {0, 0};
  int found = 0;
  const char* p = host;
  while (p && *p && found < 2) {
    if (*p >= '0' && *p <= '9') {
      int v = 0;
      // Bounded so a long run of digits cannot overflow: anything that large is out of range anyway.
      while (*p >= '0' && *p <= '9') {
        // Once v reaches 100000 further digits are skipped, so the value stays bounded but is no
        // longer exact.
        if (v < 100000) v = v * 10 + (*p - '0');
        ++p;
      }
      values[found++] = v;
    } else {
      ++p;
    }
  }
  if (tryNumber) *tryNumber = values[0];
  if (server) *server = values[1];
}

const char* CZekHostRotation::FormHost(int tryNumber, int server) {
  // Right after Init, m_current is still empty, so a bad pair returns an empty text.
  if (tryNumber < 1 || tryNumber > kTries || server < 1 || server > kServers) return m_current.c_str();
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "try%i.srv%i.", tryNumber, server);
  m_current = prefix + m_domain;
  return m_current.c_str();
}

// The result can be 4 when tries 1 to 3 are all taken on this server, for example used 1 and 2
// with try 3 failed. GetHost treats anything above kTries as "server exhausted".
int CZekHostRotation::SmallestFreeTry(int server, int usedA, int usedB) const {
  int t = 1;
  while (t == usedA || t == usedB || (m_failedServer == server && m_failedServer != 0 && t == m_failedTry)) ++t;
  return t;
}

const char* CZekHostRotation::GetHost(const char* lastHost, const char* hostBefore) {
  if (!m_initialised) return nullptr;
  bool haveGood = !m_goodHost.empty();
  if (!Given(lastHost)) {
    if (haveGood) return m_goodHost.c_str();
    const char* host = FormHost(1, m_startServer);
    // Same server and domain as the host that failed last: begin on the next server instead.
    if (std::strlen(host) >= 6 && m_failedHost.size() >= 6 && std::strcmp(host + 5, m_failedHost.c_str() + 5) == 0) {
      m_startServer = NextServer(m_startServer);
      host = FormHost(1, m_startServer);
    }
    return host;
  }
  int lastTry, lastServer;
  ParseHost(lastHost, &lastTry, &lastServer);
  if (!Given(hostBefore)) {
    if (haveGood && m_goodHost != lastHost) return m_goodHost.c_str();
    // A last host with no second digit run gives server 0, so the start server is used instead.
    int server = lastServer ? lastServer : m_startServer;
    return FormHost(SmallestFreeTry(server, lastTry, lastTry), server);
  }
  if (haveGood && m_goodHost != lastHost && m_goodHost != hostBefore) return m_goodHost.c_str();
  int beforeTry, beforeServer;
  ParseHost(hostBefore, &beforeTry, &beforeServer);
  int server = beforeServer ? beforeServer : m_startServer;
  int t = SmallestFreeTry(server, lastTry, beforeTry);
  // Example: last host try2.srv5, the one before it try1.srv5, and failed host try3.srv5 give t =
  // 4. When 5 is the start server, the start moves to 6 and "try1.srv6." is returned.
  if (t > kTries) {
    if (server == m_startServer) m_startServer = NextServer(m_startServer);
    server = m_startServer;
    t = 1;
  }
  return FormHost(t, server);
}

void CZekHostRotation::SetGoodHost(const char* host) {
  if (!Given(host)) return;
  m_goodHost = host;
  ParseHost(host, &m_goodTry, &m_goodServer);
  if (!m_failedHost.empty() && m_failedServer == m_goodServer && m_failedTry == m_goodTry) {
    m_failedHost.clear();
    m_failedServer = m_failedTry = 0;
  }
}

void CZekHostRotation::SetFailedHost(const char* host) {
  if (!Given(host)) return;
  m_failedHost = host;
  ParseHost(host, &m_failedTry, &m_failedServer);
  if (!m_goodHost.empty() && m_goodServer == m_failedServer && m_goodTry == m_failedTry) {
    m_goodHost.clear();
    m_goodServer = m_goodTry = 0;
  }
}
