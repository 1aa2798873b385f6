// Windows: the roots a key exchange trusts without --ca-file are the
// system store's, those that may vouch for servers: a root the store limits
// to other uses (code signing) or to none is left out.
#include <windows.h>
// windows.h first: wincrypt.h needs its types.
#include <gtest/gtest.h>
#include <wincrypt.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/certstore.h"

namespace {

// A self-signed certificate of the system's own making, named `name`.
PCCERT_CONTEXT MakeCertificate(HCERTSTORE store, const wchar_t* name) {
  BYTE encoded[256];
  DWORD size = sizeof encoded;
  if (!CertStrToNameW(X509_ASN_ENCODING, name, CERT_X500_NAME_STR, nullptr, encoded, &size, nullptr)) return nullptr;
  CERT_NAME_BLOB subject{size, encoded};
  PCCERT_CONTEXT made = CertCreateSelfSignCertificate(0, &subject, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (made == nullptr) return nullptr;
  PCCERT_CONTEXT stored = nullptr;
  CertAddCertificateContextToStore(store, made, CERT_STORE_ADD_NEW, &stored);
  CertFreeCertificateContext(made);
  return stored;
}

void Limit(PCCERT_CONTEXT cert, std::vector<const char*> usages) {
  std::vector<LPSTR> ids;
  for (const char* usage : usages) ids.push_back(const_cast<LPSTR>(usage));
  CERT_ENHKEY_USAGE limit{static_cast<DWORD>(ids.size()), ids.data()};
  ASSERT_TRUE(CertSetEnhancedKeyUsage(cert, &limit));
}

TEST(CertStore, OnlyRootsThatMayVouchForServers) {
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  ASSERT_NE(store, nullptr);
  PCCERT_CONTEXT any = MakeCertificate(store, L"CN=Any use");
  PCCERT_CONTEXT servers = MakeCertificate(store, L"CN=Servers");
  PCCERT_CONTEXT signing = MakeCertificate(store, L"CN=Code signing");
  PCCERT_CONTEXT none = MakeCertificate(store, L"CN=No use");
  ASSERT_TRUE(any && servers && signing && none);
  Limit(servers, {szOID_PKIX_KP_CLIENT_AUTH, szOID_PKIX_KP_SERVER_AUTH});
  Limit(signing, {szOID_PKIX_KP_CODE_SIGNING});
  Limit(none, {});
  const auto der = [](PCCERT_CONTEXT c) {
    return std::string(reinterpret_cast<const char*>(c->pbCertEncoded), c->cbCertEncoded);
  };
  std::vector<std::string> found = ServerRootsOfStore(store), wanted = {der(any), der(servers)};
  std::sort(found.begin(), found.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_TRUE(found == wanted) << found.size() << " roots";
  for (PCCERT_CONTEXT c : {any, servers, signing, none}) CertFreeCertificateContext(c);
  CertCloseStore(store, 0);

  // The system's own store has roots (under Wine: the host's).
  std::vector<std::string> roots;
  std::string error;
  ASSERT_TRUE(SystemRootCertificates(roots, error)) << error;
  EXPECT_FALSE(roots.empty());
}

}  // namespace
