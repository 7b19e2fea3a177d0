#pragma once

#include "engine/objects/widgets/ItemList.h"

#include <string_view>

// The item list of a history field, whose oldest rows go as new ones come.
class CDropDownList : public engine::ItemList
{
public:
    ~CDropDownList() override;

    // The first row whose text is the text, byte for byte, leaves the list and the object
    // module; the list is laid out again either way.
    virtual void RemoveItem(std::string_view text);
};
