// "text/roundup": the questions an audience asks, each with its answer on a page of its own,
// between which the web address is shown alone. The pages turn by themselves, every 5 s on
// average. Its hooks are the device-less ones (the device is in `_device`).
#pragma once

#include "host/dxscene.h"
#include "host/text_table.h"

class text_roundup : public dxscene {
public:
    text_roundup();

    // Makes the text child on the table (again, on a new device).
    HRESULT _load() override;
    // The scene keeps no device objects of its own.
    HRESULT _restore() override;
    // Draws the page `_mode` through the text child.
    HRESULT _render() override;
    // From a question to the address page, from there to a random question.
    int operator()() override;

    // Page 0: the web address; pages 1 to 9: a question and its answer.
    text_table table{};
};
