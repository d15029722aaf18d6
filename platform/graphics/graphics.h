#pragma once
// Images, their codecs and 2-D drawing.

#include "platform/graphics/context.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/graphics/image_codec.h"
#include "platform/graphics/image_mask.h"
#include "platform/graphics/upright_bitmap.h"
