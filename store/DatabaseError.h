#pragma once

#include "desktop/Errors.h"

// A statement or the connection failed; the text is the engine's own.
class DatabaseError : public PelmoraError {
public:
    using PelmoraError::PelmoraError;
};
