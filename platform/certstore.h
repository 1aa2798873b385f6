// The certificates this system trusts as roots for servers, where the
// system keeps them in a store of its own rather than in files a TLS
// library reads (Windows).
#pragma once

#ifdef _WIN32
#include <string>
#include <vector>

// The trusted roots of the system's certificate store ("ROOT": the
// machine's and the user's), each as its DER bytes. False with the
// system's reason when the store cannot be opened.
bool SystemRootCertificates(std::vector<std::string>& der, std::string& error);
// The same for any store (an HCERTSTORE), for tests: its certificates that
// may vouch for servers.
std::vector<std::string> ServerRootsOfStore(void* store);
#endif
