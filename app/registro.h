#pragma once

namespace platform {
class ComponentRegistry;
} // namespace platform

// Every component class that the screen description may name.
void RegistraComponentes(platform::ComponentRegistry& registro);
