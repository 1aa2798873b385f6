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
    SetLastError(0);
    if (!CertGetEnhancedKeyUsage(cert, where, usage, &size)) {
      if (GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND)) continue;
      return false;
    }
    // An empty list is no limit when the system says there is none, else a
    // limit to nothing at all.
    if (usage->cUsageIdentifier == 0 && GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND)) continue;
    for (DWORD i = 0; i < usage->cUsageIdentifier; ++i)
      if (std::strcmp(usage->rgpszUsageIdentifier[i], szOID_PKIX_KP_SERVER_AUTH) == 0) return true;
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ServerRootsOfStore(void* store) {
  std::vector<std::string> der;
  for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert != nullptr;
       cert = CertEnumCertificatesInStore(store, cert)) {
    if (cert->dwCertEncodingType == X509_ASN_ENCODING && MayAuthenticateServers(cert))
      der.emplace_back(reinterpret_cast<const char*>(cert->pbCertEncoded), cert->cbCertEncoded);
  }
  return der;
}

bool SystemRootCertificates(std::vector<std::string>& der, std::string& error) {
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) {
    der.clear();
    error = "the system's certificate store cannot be opened: " + SystemErrorMessage(GetLastError());
    return false;
  }
  der = ServerRootsOfStore(store);
  CertCloseStore(store, 0);
  return true;
}
