// Bindings of setup-file lines to fields of the CAD overlay's placement
// record (the Translation / Rotation window's stepping settings, marker
// colour and flags), read and written through its getter and setter.
#pragma once

#include <functional>

#include "cad/cad_mapping.h"
#include "setupfiles/line_table.h"

namespace app {

// An int or float field of the placement, as an int or a real.
template <class Field>
SetupBinding SetupPlacementBinding(Field CadOverlayPlacement::*field) {
  return {[field](int) {
            SetupValue value;
            const CadOverlayPlacement p = DXFOverlay_GetPlacement();
            if constexpr (std::is_floating_point_v<Field>) value.real = p.*field;
            else value.n[0] = p.*field;
            return value;
          },
          [field](const SetupValue& value, int) {
            CadOverlayPlacement p = DXFOverlay_GetPlacement();
            if constexpr (std::is_floating_point_v<Field>) p.*field = static_cast<Field>(value.real);
            else p.*field = static_cast<Field>(value.n[0]);
            DXFOverlay_SetPlacement(p);
          }};
}

// Element i of an array field of three (the slow, medium and fast increments).
template <class Field>
SetupBinding SetupPlacementBinding(Field (CadOverlayPlacement::*field)[3], int i) {
  return {[field, i](int) {
            SetupValue value;
            const CadOverlayPlacement p = DXFOverlay_GetPlacement();
            if constexpr (std::is_floating_point_v<Field>) value.real = (p.*field)[i];
            else value.n[0] = (p.*field)[i];
            return value;
          },
          [field, i](const SetupValue& value, int) {
            CadOverlayPlacement p = DXFOverlay_GetPlacement();
            if constexpr (std::is_floating_point_v<Field>) (p.*field)[i] = static_cast<Field>(value.real);
            else (p.*field)[i] = static_cast<Field>(value.n[0]);
            DXFOverlay_SetPlacement(p);
          }};
}

}  // namespace app
