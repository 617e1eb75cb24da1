// The input and output choices: the demo lecture, and "vision", the live video around the
// marker-tracking object.
#pragma once

#include "host/menu.h"
#include "host/text_table.h"

class select_media : public menu {
public:
    select_media();

    // Nothing to prepare per frame.
    HRESULT compose(gfx::Device* device, DWORD time_ms) override;

    // The entries, shared by every select_media.
    static text_table table;
};
