// The Windows print spooler: the default printer, its driver, a RAW job
// and a page drawn through GDI.
#pragma once

#include "windows/print_device.hpp"

namespace quorrinth {

class SystemSpooler final : public Spooler {
public:
    std::string default_printer(std::string& reason) override;
    std::string driver(const std::string& printer, std::string& reason) override;
    bool print_raw(const std::string& printer, const std::string& title, const std::string& bytes,
                   std::string& reason) override;
    bool print_page(const std::string& printer, const std::string& title, const std::vector<std::string>& rows,
                    int cols, std::string& reason) override;
};

}  // namespace quorrinth
