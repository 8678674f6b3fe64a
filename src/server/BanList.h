// The permanent server's ban list: addresses refused at accept, kept in a
// plain text file (one address a line; '#' starts a comment) that the
// operator may also edit by hand. Addresses are compared in their canonical
// text (an IPv4 address mapped into IPv6 is the IPv4 address).
#pragma once

#include <set>
#include <string>

namespace vell {

// Longest ban file read; more is ignored (thousands of addresses fit).
constexpr size_t BAN_FILE_LIMIT = 1 << 20;

class BanList {
  public:
    // Reads the file; a missing file is an empty list. Lines that are not an
    // address are skipped and counted in *skipped. False only when the file
    // exists and cannot be read.
    bool Load(const std::string& path, int* skipped = nullptr);
    // The canonical text of an address, or empty when it is none.
    static std::string Canonical(const std::string& address);

    bool Contains(const std::string& address) const;
    // Add and Remove write the file at once (atomically); false, with the
    // reason in *error, when the address is not one or the file cannot be
    // written (the list in memory then stays as it was).
    bool Add(const std::string& address, std::string* error);
    bool Remove(const std::string& address, std::string* error);
    const std::set<std::string>& Addresses() const { return addresses_; }
    const std::string& Path() const { return path_; }

  private:
    bool Save(const std::set<std::string>& addresses, std::string* error) const;

    std::string path_;
    std::set<std::string> addresses_;
};

} // namespace vell
