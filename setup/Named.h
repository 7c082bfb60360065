#pragma once

#include <QLatin1String>

namespace nuvaro {

// Widget, named: the tests, and a screen reader's users, find a window's parts by their names.
template <typename T>
T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

}  // namespace nuvaro
