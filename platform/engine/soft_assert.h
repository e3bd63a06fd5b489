#pragma once

#include <QtGlobal>

namespace platform {

// Writes the error line of a failed soft assertion: where it stands and what did not hold.
void soft_assertion_failed(const char* condition, const char* file, int line);

} // namespace platform

// For what cannot happen: a binding the screen must provide, a member the constructor always
// makes. Should it happen after all, the application log says where and what, and `action`
// recovers: `return` (with a value where the function gives one) or any expression, but not
// `break` or `continue`, which would end only the macro's own statement. A broken screen is
// loud without ending the program. Where a part is optional by design, a plain check is the
// right thing instead.
#define KOLMA_ASSERT(condition, action)                                                                      \
    do {                                                                                                     \
        if (Q_UNLIKELY(!(condition))) {                                                                      \
            ::platform::soft_assertion_failed(#condition, __FILE__, __LINE__);                               \
            action;                                                                                          \
        }                                                                                                    \
    } while (false)
