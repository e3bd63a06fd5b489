#pragma once

#include <QPair>
#include <QString>

#include <initializer_list>

// The device's culture and time zone are read once per process, from its environment. A test
// that needs fixed ones runs its own body again in a child process of the same test program,
// with the variables set (for instance LC_ALL and TZ):
//
//     if (!in_fixed_environment({{"TZ", "COT5"}}))
//         return; // the child ran the body; its outcome is this test's
//     ... body, with the time zone fixed ...
//
// True in the child; in the parent, false once the child has run and its outcome is checked.
bool in_fixed_environment(std::initializer_list<QPair<QString, QString>> variables);
