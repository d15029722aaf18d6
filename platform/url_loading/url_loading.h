#pragma once
// URL loading: asynchronous connections, blocking sends, the shared response cache.

#include "platform/url_loading/url_cache.h"
#include "platform/url_loading/url_connection.h"
#include "platform/url_loading/url_error.h"
#include "platform/url_loading/url_request.h"
