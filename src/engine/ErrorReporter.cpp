/*
 * Turns a caught exception into report text and passes reports to the ErrorReporter; neither
 * report path lets an exception out, so Trap's step and test stay noexcept.
 */
#include "engine/ErrorReporter.h"

#include <new>

namespace lintavo {

std::string DescriptionOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void Trap::report(int line, std::string_view description) noexcept {
    try {
        reporter_.ReportError(origin_, description, line);
    } catch (...) {
        // A reporter that fails cannot be told about it; the procedure goes on.
    }
}

void Trap::report(int line, std::exception_ptr error) noexcept {
    std::string description;
    try {
        description = DescriptionOf(error);
    } catch (...) {
        // Building the description can throw in turn, for example when the copied text cannot be
        // allocated; that case is reported as out of memory.
        description = "Out of memory";
    }
    report(line, description);
}

}  // namespace lintavo
