#pragma once

namespace platform {

// The device language as the system numbers it: one code per language it names, and
// `unknown` where it names none. Settings and tests give these codes as whole numbers.
enum class SystemLanguage : int {
    afrikaans = 0,
    arabic = 1,
    basque = 2,
    belarusian = 3,
    bulgarian = 4,
    catalan = 5,
    chinese = 6,
    czech = 7,
    danish = 8,
    dutch = 9,
    english = 10,
    estonian = 11,
    faroese = 12,
    finnish = 13,
    french = 14,
    german = 15,
    greek = 16,
    hebrew = 17,
    hungarian = 18,
    icelandic = 19,
    indonesian = 20,
    italian = 21,
    japanese = 22,
    korean = 23,
    latvian = 24,
    lithuanian = 25,
    norwegian = 26,
    polish = 27,
    portuguese = 28,
    romanian = 29,
    russian = 30,
    serbo_croatian = 31,
    slovak = 32,
    slovenian = 33,
    spanish = 34,
    swedish = 35,
    thai = 36,
    turkish = 37,
    ukrainian = 38,
    vietnamese = 39,
    chinese_simplified = 40,
    chinese_traditional = 41,
    unknown = 42,
};

} // namespace platform
