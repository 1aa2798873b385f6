#include <windows.h>
// windows.h first: wincrypt.h needs its types.
#include <wincrypt.h>

#include <cstring>
#include <vector>

#include "platform/certstore.h"
#include "platform/winapi.h"

namespace {

// What the certificate may vouch for, as the store says (a property set on
// the store's entry, else the certificate's own extension): true when that
// includes servers' authentication or is not limited.
bool MayAuthenticateServers(PCCERT_CONTEXT cert) {
  for (const DWORD where :
       {DWORD{CERT_FIND_PROP_ONLY_ENHKEY_USAGE_FLAG}, DWORD{CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG}}) {
    DWORD size = 0;
    if (!CertGetEnhancedKeyUsage(cert, where, nullptr, &size)) {
      if (GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND)) continue;  // no limit here
      return false;
    }
    std::vector<unsigned char> buffer(size);
    auto* usage = reinterpret_cast<PCERT_ENHKEY_USAGE>(buffer.data());
    if (!CertGetEnhancedKeyUsage(cert, where, usage, &size)) {
      if (GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND)) continue;
      return false;
    }
    for (DWORD i = 0; i < usage->cUsageIdentifier; ++i)
      if (std::strcmp(usage->rgpszUsageIdentifier[i], szOID_PKIX_KP_SERVER_AUTH) == 0) return true;
    // A list without it (an empty one: for nothing at all).
    return false;
  }
  return true;
}

}  // namespace

bool SystemRootCertificates(std::vector<std::string>& der, std::string& error) {
  der.clear();
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) {
    error = "the system's certificate store cannot be opened: " + SystemErrorMessage(GetLastError());
    return false;
  }
  for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert != nullptr;
       cert = CertEnumCertificatesInStore(store, cert)) {
    if (cert->dwCertEncodingType == X509_ASN_ENCODING && MayAuthenticateServers(cert))
      der.emplace_back(reinterpret_cast<const char*>(cert->pbCertEncoded), cert->cbCertEncoded);
  }
  CertCloseStore(store, 0);
  return true;
}
