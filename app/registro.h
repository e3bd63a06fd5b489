#pragma once

namespace platform {
class ComponentRegistry;
class ScreenLoader;
} // namespace platform

// Every component class that the screen description may name.
void RegistraComponentes(platform::ComponentRegistry& registro);
// The seam's widget classes that the screen description may name besides Qt's own.
void RegistraClasesWidgets(platform::ScreenLoader& cargador);
