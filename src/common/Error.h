#pragma once
// The one exception type of the core. Operations throw it inside and catch it at
// their edge, where its text becomes the operation's LastError.
#include "common/Text.h"

#include <new>
#include <stdexcept>
#include <string>

class EVexilonError : public std::runtime_error {
public:
    explicit EVexilonError(const std::string& message) : std::runtime_error(message) {}
};

[[noreturn]] inline void Fail(const std::string& message) { throw EVexilonError(message); }

// The edge of an operation: runs it and, when it fails, keeps the failure's text
// (cut to 255 bytes) in lastError and answers false.
template <class TOperation>
bool CatchAtEdge(std::string& lastError, TOperation&& operation)
{
    try {
        operation();
        return true;
    } catch (const EVexilonError& error) {
        lastError = CutText(error.what());
    } catch (const std::bad_alloc&) {
        lastError = "Out of memory.";
    }
    return false;
}
