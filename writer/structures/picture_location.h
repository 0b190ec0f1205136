// The offset in Data of an object the text refers to: the operand of sprmCPicLocation, the first modifier
// of the referring character's property block, which the writers of Data fill as they write.
#ifndef TXIO_WRITER_STRUCTURES_PICTURE_LOCATION_H
#define TXIO_WRITER_STRUCTURES_PICTURE_LOCATION_H

#include <cstdint>

#include "model/format/sprm_catalogue.h"
#include "model/property_block.h"
#include "platform/binary/byte_order.h"

namespace txio {

// Sets the operand when the block begins with sprmCPicLocation; leaves any other block as it is.
inline void SetPictureLocation(const PropertyBlock* props, uint32_t offset) {
    if (props != nullptr && props->cb >= 6 && le::LoadU16(props->bytes()) == sprmCPicLocation)
        le::StoreU32(const_cast<PropertyBlock*>(props)->bytes() + 2, offset);
}

}  // namespace txio

#endif
