#pragma once

// How a save the author asked for ended: only a written file counts as saved.
enum class Guardado { guardada, fallida };
