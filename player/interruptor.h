#pragma once

// A reader's toggle, such as auto-advance or skip.
enum class Interruptor { apagado, encendido };
