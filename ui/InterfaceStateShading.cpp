#include "ui/InterfaceState.h"

// No map shading is drawn yet.
void CInterfaceState::UpdateProvinceShading() {
    shadingNeeded = 0;
}
