// The exception that every failed stream operation of the save raises. Save turns it into E_UNEXPECTED,
// except the one a writer raises with TXIO_E_LIMIT for a structure past what the format can hold: the save
// sequence answers that as itself.
#ifndef TXIO_STREAMS_UFX_EXCEPTION_H
#define TXIO_STREAMS_UFX_EXCEPTION_H

#include <exception>

#include "txioapi/win/types.h"

namespace txio {

class UfxException : public std::exception {
public:
    explicit UfxException(HRESULT result) noexcept : result_(result) {}

    const char* what() const noexcept override { return message_; }
    const char* message() const noexcept { return message_; }
    // The result of the failing stream call, or STG_E_ACCESSDENIED for a short write.
    HRESULT result() const noexcept { return result_; }

private:
    const char* message_ = "ufx - disk io error";
    HRESULT result_;
};

}  // namespace txio

#endif
