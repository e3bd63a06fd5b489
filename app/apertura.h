#pragma once

// How the opening of a novel file, to read or to edit, ended.
enum class Apertura { abierta, fallida };
