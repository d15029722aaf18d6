// The capture session over GStreamer: the source, a colour conversion to the
// bitmaps' own pixel layout, and an appsink whose samples become images.

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <mutex>

#include "platform/host/camera.h"
#include "platform/runtime/main_queue.h"

namespace mugzap {

namespace {

// Memory order B, G, R, x: on little-endian machines the 32-bit words the bitmaps hold.
constexpr const char* kSinkDescription =
    " ! videoconvert ! video/x-raw,format=BGRx ! appsink name=sink max-buffers=2 drop=true sync=false";

// Every camera error shares kCameraErrorDomain, and the codes 1 to 7 used below tell apart the
// step that failed.
Error cameraError(int code, std::string description) { return Error{kCameraErrorDomain, code, std::move(description)}; }

std::optional<Error> initialiseGStreamer() {
    // A function-local static, so the lambda runs once, on the first call from any thread. Its
    // outcome is kept, so a failed start is returned again on every later call without a retry.
    static const std::optional<Error> outcome = []() -> std::optional<Error> {
        GError* error = nullptr;
        if (gst_init_check(nullptr, nullptr, &error)) return std::nullopt;
        Error e = cameraError(1, std::string("GStreamer could not start: ") + (error ? error->message : "unknown"));
        g_clear_error(&error);
        return e;
    }();
    return outcome;
}

// A copy of the sample's pixels as an opaque image; a null image when the sample has none.
Image imageFromSample(GstSample* sample) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    // Size, format and stride come from the sample's caps. A sample without caps or buffer, or
    // with caps that do not parse as video, gives a null image, which onNewSample skips.
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    const int width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const auto* pixels = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    Bitmap bitmap(width, height, AlphaInfo::NoneSkipFirst);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by the plane stride rather than width × 4, because a row may carry
        // padding after its pixels.
        const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint32_t* out = bitmap.row(y);
        // The caps fix each source pixel as four bytes in B, G, R, x order, so in[2], in[1], in[0]
        // are passed in that order and the unused fourth byte becomes 255.
        for (int x = 0; x < width; ++x, in += 4) out[x] = Bitmap::packPixel({in[2], in[1], in[0], 255});
    }
    // Unmapped only after the copy; the bitmap holds its own pixels, so the sample can be released
    // straight after the call.
    gst_video_frame_unmap(&frame);
    return Image(std::move(bitmap));
}

// Used when the session goes, and also when start drops a pipeline whose PLAYING change failed.
struct PipelineDeleter {
    void operator()(GstElement* pipeline) const {
        // Stopping joins the streaming threads before the pipeline goes.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};

// What the streaming thread hands the main queue: the newest frame and the first error.
struct Exchange : std::enable_shared_from_this<Exchange> {
    // Guards newest, framePosted and error, the fields the streaming and bus threads write;
    // handlers, stills and stopped are left to the main thread.
    std::mutex mutex;
    Image newest;
    // True from posting a delivery until deliverFrame takes the frame, so at most one delivery is
    // queued at a time.
    bool framePosted = false;
    // Holds the first error only; onBusMessage drops any later one.
    std::optional<Error> error;

    // Main thread only.
    CaptureSession::Handlers handlers;
    std::vector<std::function<void(Result<Image>)>> stills;
    bool stopped = false;

    void postFrame();
};

// On the main queue: the newest frame to the preview and to every still asked for since the last one.
void deliverFrame(const std::shared_ptr<Exchange>& exchange) {
    // The exchange arrives as a strong pointer held by the posted closure, so it stays alive for
    // the whole call even when a handler destroys the session.
    Image frame;
    {
        std::lock_guard lock(exchange->mutex);
        frame = std::move(exchange->newest);
        exchange->newest = {};
        exchange->framePosted = false;
    }
    if (exchange->stopped || frame.isNull()) return;
    // Waiting stills are taken before any handler runs. A still asked for from inside the preview
    // handler therefore waits for the next frame instead of getting this one.
    auto stills = std::move(exchange->stills);
    exchange->stills.clear();
    auto preview = exchange->handlers.frame;
    if (preview) preview(frame);
    for (auto& done : stills) done(frame);
}

// On the main queue: the error to the session's owner and to every still still waiting.
void deliverError(const std::shared_ptr<Exchange>& exchange, const Error& error) {
    // Only the first error is delivered. Setting stopped also makes later frames skip their
    // handlers and later stills fail at once.
    if (exchange->stopped) return;
    exchange->stopped = true;
    auto stills = std::move(exchange->stills);
    exchange->stills.clear();
    auto failed = exchange->handlers.failed;
    // Waiting stills hear the error before the failed handler runs.
    for (auto& done : stills) done(error);
    if (failed) failed(error);
}

// Posts a weak pointer, so a delivery that runs after the session is gone finds nothing and does
// nothing.
void Exchange::postFrame() {
    MainQueue::shared().async([weak = weak_from_this()] {
        if (auto exchange = weak.lock()) deliverFrame(exchange);
    });
}

class GStreamerCaptureSession : public CaptureSession {
public:
    explicit GStreamerCaptureSession(std::string source) : source_(std::move(source)) {}

    std::optional<Error> start(Handlers handlers) override {
        if (pipeline_) return cameraError(2, "The camera is already running");
        if (auto error = initialiseGStreamer()) return error;
        exchange_->handlers = std::move(handlers);
        GError* parseError = nullptr;
        // With the default source this reads "v4l2src ! videoconvert ! video/x-raw,format=BGRx !
        // appsink name=sink ...". The sink keeps at most two buffers and drops old ones when full.
        const std::string description = source_ + kSinkDescription;
        GstElement* pipeline = gst_parse_launch(description.c_str(), &parseError);
        // gst_parse_launch can return a pipeline together with an error. Either one counts as
        // failure here, and any pipeline is released.
        if (parseError || !pipeline) {
            Error e = cameraError(3, std::string("The camera pipeline cannot be built: ") +
                                         (parseError ? parseError->message : description));
            g_clear_error(&parseError);
            if (pipeline) gst_object_unref(pipeline);
            return fail(std::move(e));
        }
        pipeline_.reset(pipeline);
        // The callbacks get the raw Exchange pointer with no destroy notify. This holds because
        // pipeline_ is declared after exchange_, so it is stopped and released first.
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &GStreamerCaptureSession::onNewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, exchange_.get(), nullptr);
        gst_object_unref(sink);
        GstBus* bus = gst_element_get_bus(pipeline);
        // The bus handler gets its own heap weak pointer, freed by the destroy notify, so bus
        // messages never keep the Exchange alive.
        gst_bus_set_sync_handler(bus, &GStreamerCaptureSession::onBusMessage, new std::weak_ptr<Exchange>(exchange_),
                                 [](gpointer weak) { delete static_cast<std::weak_ptr<Exchange>*>(weak); });
        gst_object_unref(bus);

        // If the bus handler has recorded an error by now, start returns it instead of the generic
        // code 4. fail then sets stopped, so the delivery already queued for that error does
        // nothing.
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            std::optional<Error> reported;
            {
                std::lock_guard lock(exchange_->mutex);
                reported = exchange_->error;
            }
            pipeline_.reset();
            return fail(reported ? *reported : cameraError(4, "The camera cannot be opened"));
        }
        return std::nullopt;
    }

    void captureStill(std::function<void(Result<Image>)> done) override {
        // A session that was never started, failed to start, or was stopped by an error answers at
        // once. The answer still goes through the main queue, so done never runs inside this call,
        // and a recorded error is preferred to code 5.
        if (!pipeline_ || exchange_->stopped) {
            std::optional<Error> error;
            {
                std::lock_guard lock(exchange_->mutex);
                error = exchange_->error;
            }
            const Error e = error ? *error : cameraError(5, "The camera is not running");
            MainQueue::shared().async([done = std::move(done), e] { done(e); });
            return;
        }
        // Answered by the next frame that deliverFrame hands out, or by deliverError.
        exchange_->stills.push_back(std::move(done));
    }

private:
    // Marks the session stopped and drops the handlers, so a start that fails never leads to a
    // frame or failed callback.
    std::optional<Error> fail(Error error) {
        exchange_->stopped = true;
        exchange_->handlers = {};
        return error;
    }

    // Streaming thread: keep the newest frame and post one delivery at a time.
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer data) {
        auto* exchange = static_cast<Exchange*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        // No sample means the sink is stopping or at its end, and returning EOS ends the flow.
        if (!sample) return GST_FLOW_EOS;
        // Converted outside the lock, so the mutex is held only to swap in the newest frame.
        Image image = imageFromSample(sample);
        gst_sample_unref(sample);
        if (image.isNull()) return GST_FLOW_OK;
        bool post = false;
        {
            std::lock_guard lock(exchange->mutex);
            exchange->newest = std::move(image);
            // Example: three samples arrive while the main queue is busy. The first posts a
            // delivery, the next two only replace newest, and that one delivery hands out the
            // third.
            post = !exchange->framePosted;
            exchange->framePosted = true;
        }
        if (post) exchange->postFrame();
        return GST_FLOW_OK;
    }

    // Any thread: errors and the end of the stream go to the main queue.
    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
        // Runs on whichever thread posted the message. Every message is dropped after this, so
        // none pile up on the bus.
        const auto& weak = *static_cast<std::weak_ptr<Exchange>*>(data);
        std::optional<Error> error;
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* gerror = nullptr;
            gst_message_parse_error(message, &gerror, nullptr);
            error = cameraError(6, std::string("The camera stopped: ") + (gerror ? gerror->message : "unknown error"));
            g_clear_error(&gerror);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            error = cameraError(7, "The camera stopped sending pictures");
        }
        if (!error) return GST_BUS_DROP;
        auto exchange = weak.lock();
        if (!exchange) return GST_BUS_DROP;
        {
            std::lock_guard lock(exchange->mutex);
            // The first error wins, so an end of stream after an error is not reported again.
            if (exchange->error) return GST_BUS_DROP;
            exchange->error = error;
        }
        // Posted through the weak pointer, so a session destroyed in the meantime gets no
        // callback.
        MainQueue::shared().async([weak, e = *error] {
            if (auto strong = weak.lock()) deliverError(strong, e);
        });
        return GST_BUS_DROP;
    }

    std::string source_;
    std::shared_ptr<Exchange> exchange_ = std::make_shared<Exchange>();
    std::unique_ptr<GstElement, PipelineDeleter> pipeline_;  // last: stopped first
};

}  // namespace

std::unique_ptr<CaptureSession> makeCaptureSession(const std::string& source) {
    // Nothing is opened here; only start builds the pipeline and opens the camera.
    return std::make_unique<GStreamerCaptureSession>(source);
}

bool hasCamera(const std::filesystem::path& folder) {
    const auto devices = captureDevices(folder);
    // With no device nodes, or with GStreamer unable to start, the answer is false without
    // building any element.
    if (devices.empty() || initialiseGStreamer()) return false;
    // The device counts when the camera source can open it.
    for (const auto& device : devices) {
        GstElement* source = gst_element_factory_make(kCameraSource, nullptr);
        // Without the source element no device can be tried, so the answer is false for all of
        // them.
        if (!source) return false;
        g_object_set(source, "device", device.c_str(), nullptr);
        // Reaching READY is taken as the device opening. The source is set back to NULL before
        // release, and on failure the next device is tried.
        const bool opened = gst_element_set_state(source, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
        gst_element_set_state(source, GST_STATE_NULL);
        gst_object_unref(source);
        if (opened) return true;
    }
    return false;
}

}  // namespace mugzap
