// The platform layer on the real SDL, with its dummy audio and offscreen
// video drivers: reference counts, fixed error texts and release order.
#include "platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "music/audio_stream.h"

namespace {

template <class T>
T take(Result<T> result) {
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().text);
    return std::move(result).value();
}

// Every test starts and must end with no SDL and no reference left.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Sdl::referenceCount(), 0u); }
    void TearDown() override {
        EXPECT_EQ(Sdl::referenceCount(), 0u);
        EXPECT_EQ(AudioSubsystem::referenceCount(), 0u);
        EXPECT_EQ(VideoSubsystem::referenceCount(), 0u);
        EXPECT_EQ(EventSubsystem::referenceCount(), 0u);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    }
};

// >>context

using SdlContext = PlatformTest;

TEST_F(SdlContext, FixedTextsAreExact) {
    EXPECT_EQ(PlatformErrorText::SdlFromAnotherThread,
              "Cannot initialize `Sdl` from more than one thread.");
    EXPECT_EQ(PlatformErrorText::EventPumpAlive,
              "an `EventPump` instance is already alive - there can only be one `EventPump` in "
              "use at a time.");
    EXPECT_EQ(PlatformErrorText::ImageTooLarge, "Image is too large.");
}

TEST_F(SdlContext, EveryHandleOnTheCreatingThreadAddsAReference) {
    {
        Sdl first = take(Sdl::create());
        EXPECT_EQ(Sdl::referenceCount(), 1u);
        Sdl second = take(Sdl::create());
        EXPECT_EQ(Sdl::referenceCount(), 2u);
        Sdl copy = second;
        EXPECT_EQ(Sdl::referenceCount(), 3u);
        Sdl moved = std::move(copy);
        EXPECT_EQ(Sdl::referenceCount(), 3u);
        copy = first;
        EXPECT_EQ(Sdl::referenceCount(), 4u);
        copy = std::move(moved);  // drops the reference copy held
        EXPECT_EQ(Sdl::referenceCount(), 3u);
    }
    EXPECT_EQ(Sdl::referenceCount(), 0u);
}

Result<Sdl> createOnAnotherThread() {
    return std::async(std::launch::async, [] { return Sdl::create(); }).get();
}

TEST_F(SdlContext, AnotherThreadCannotCreateOneWhileItLives) {
    {
        Sdl sdl = take(Sdl::create());
        const Result<Sdl> other = createOnAnotherThread();
        ASSERT_FALSE(other.ok());
        EXPECT_EQ(other.error().text, PlatformErrorText::SdlFromAnotherThread);
        EXPECT_EQ(Sdl::referenceCount(), 1u);
    }
    // Once the last reference is gone any thread may create the next context.
    std::async(std::launch::async, [] {
        Result<Sdl> sdl = Sdl::create();
        EXPECT_TRUE(sdl.ok());
        EXPECT_EQ(Sdl::referenceCount(), 1u);
    }).get();
}

TEST_F(SdlContext, AThreadThatMadeAnEarlierContextCannotJoinAnotherThreadsContext) {
    { Sdl earlier = take(Sdl::create()); }

    std::promise<void> created;
    std::promise<void> checked;
    std::thread owner([&] {
        Result<Sdl> sdl = Sdl::create();
        EXPECT_TRUE(sdl.ok());
        created.set_value();
        checked.get_future().wait();
    });
    created.get_future().wait();
    const Result<Sdl> late = Sdl::create();
    checked.set_value();
    owner.join();
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().text, PlatformErrorText::SdlFromAnotherThread);
}

// >>subsystems

using Subsystems = PlatformTest;

TEST_F(Subsystems, TheFirstReferenceStartsTheSubsystemAndTheLastStopsIt) {
    Sdl sdl = take(Sdl::create());
    std::optional<AudioSubsystem> a = take(sdl.audio());
    EXPECT_EQ(AudioSubsystem::referenceCount(), 1u);
    EXPECT_EQ(Sdl::referenceCount(), 2u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    std::optional<AudioSubsystem> b = take(sdl.audio());
    std::optional<AudioSubsystem> c = *b;  // a copy counts like an acquisition
    EXPECT_EQ(AudioSubsystem::referenceCount(), 3u);
    EXPECT_EQ(Sdl::referenceCount(), 4u);
    std::optional<AudioSubsystem> d = std::move(*c);  // a move does not
    EXPECT_EQ(AudioSubsystem::referenceCount(), 3u);

    a.reset();
    b.reset();
    c.reset();
    EXPECT_EQ(AudioSubsystem::referenceCount(), 1u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    d.reset();
    EXPECT_EQ(AudioSubsystem::referenceCount(), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(Sdl::referenceCount(), 1u);
}

TEST_F(Subsystems, KeepTheContextAliveAfterTheOwnerDropsIt) {
    std::optional<Sdl> sdl = take(Sdl::create());
    std::optional<VideoSubsystem> video = take(sdl->video());
    sdl.reset();
    EXPECT_EQ(Sdl::referenceCount(), 1u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    video.reset();
    EXPECT_EQ(Sdl::referenceCount(), 0u);
}

#if defined(_WIN32)
void setEnvironment(const char* name, const char* value) { ::_putenv_s(name, value); }
void unsetEnvironment(const char* name) { ::_putenv_s(name, ""); }  // empty: removed
#else
void setEnvironment(const char* name, const char* value) { ::setenv(name, value, 1); }
void unsetEnvironment(const char* name) { ::unsetenv(name); }
#endif

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setEnvironment(name, value);
    }
    ~ScopedEnvironment() {
        if (old_) {
            setEnvironment(name_, old_->c_str());
        } else {
            unsetEnvironment(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(Subsystems, AFailedStartCarriesSdlsTextAndLeavesNoReference) {
    Sdl sdl = take(Sdl::create());
    {
        ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
        const Result<AudioSubsystem> audio = sdl.audio();
        ASSERT_FALSE(audio.ok());
        EXPECT_EQ(audio.error().text, "Audio target 'no-such-driver' not available");
        EXPECT_EQ(AudioSubsystem::referenceCount(), 0u);
        EXPECT_EQ(Sdl::referenceCount(), 1u);
    }
    // The count went back to 0, so the next attempt asks SDL again.
    ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    const Result<AudioSubsystem> audio = sdl.audio();
    EXPECT_TRUE(audio.ok());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// >>events

using Events = PlatformTest;

TEST_F(Events, OnlyOnePumpLivesAtATime) {
    Sdl sdl = take(Sdl::create());
    {
        EventPump pump = take(sdl.eventPump());
        EXPECT_EQ(EventSubsystem::referenceCount(), 1u);
        const Result<EventPump> second = sdl.eventPump();
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error().text, PlatformErrorText::EventPumpAlive);
        EXPECT_EQ(EventSubsystem::referenceCount(), 1u);

        EventPump moved = std::move(pump);  // still the one pump
        EXPECT_FALSE(sdl.eventPump().ok());
    }
    EXPECT_EQ(EventSubsystem::referenceCount(), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    EventPump again = take(sdl.eventPump());
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
}

void pushDrop(std::uint32_t type, const char* text) {
    SDL_Event event{};
    event.type = type;
    event.drop.file = SDL_strdup(text);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Under LeakSanitizer a drop text that is not freed fails the test run.
TEST_F(Events, PollingFreesTheTextOfDropEvents) {
    Sdl sdl = take(Sdl::create());
    EventPump pump = take(sdl.eventPump());
    pushDrop(SDL_DROPFILE, "/tmp/dropped file.txt");
    pushDrop(SDL_DROPTEXT, "dropped text");

    const std::optional<Event> file = pump.poll();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->type, SDL_DROPFILE);
    const std::optional<Event> text = pump.poll();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, SDL_DROPTEXT);
    EXPECT_FALSE(pump.poll());
}

TEST_F(Events, KeyEventsCarryTheirSymbolModifiersAndRepeat) {
    Sdl sdl = take(Sdl::create());
    EventPump pump = take(sdl.eventPump());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_KP_ENTER;
    key.key.keysym.mod = KMOD_RALT | KMOD_NUM;
    key.key.repeat = 1;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.mod = KMOD_NONE;
    key.key.repeat = 0;
    ASSERT_EQ(SDL_PushEvent(&key), 1);

    const std::optional<Event> down = pump.poll();
    ASSERT_TRUE(down);
    EXPECT_TRUE(down->isKeyDown());
    EXPECT_EQ(down->keySym, KeySym::KeypadEnter);
    EXPECT_EQ(down->keyModifiers, KeyModifier::RightAlt | KMOD_NUM);
    EXPECT_TRUE(down->keyRepeat);
    EXPECT_FALSE(down->isQuit());
    const std::optional<Event> up = pump.poll();
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->isKeyDown());
    EXPECT_EQ(up->keySym, 27);
    EXPECT_EQ(up->keyModifiers, 0);
    EXPECT_FALSE(up->keyRepeat);
}

// >>release order

// The five handles behind a window and its renderer.
enum Handle { SdlHandle, VideoHandle, WindowHandle, CanvasHandle, FactoryHandle, HandleCount };

struct WindowStack {
    std::optional<Sdl> sdl;
    std::optional<VideoSubsystem> video;
    std::optional<Window> window;
    std::optional<Canvas> canvas;
    std::optional<TextureFactory> factory;

    void release(int handle) {
        switch (handle) {
            case SdlHandle: sdl.reset(); break;
            case VideoHandle: video.reset(); break;
            case WindowHandle: window.reset(); break;
            case CanvasHandle: canvas.reset(); break;
            case FactoryHandle: factory.reset(); break;
        }
    }
};

WindowStack makeWindowStack() {
    WindowStack stack;
    stack.sdl = take(Sdl::create());
    stack.video = take(stack.sdl->video());
    stack.window = take(Window::create(*stack.video, "release order", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, 64, 40, SDL_WINDOW_RESIZABLE));
    stack.canvas = take(Canvas::create(*stack.window, -1, 0));
    stack.factory = stack.canvas->textureFactory();
    return stack;
}

using ReleaseOrder = PlatformTest;

// Whatever order the owner drops the handles in, the renderer is destroyed
// before its window, the window before the video subsystem, and SDL_Quit
// comes last: while any handle that needs an SDL object lives, that object
// is still there.
TEST_F(ReleaseOrder, AnyOrderKeepsWhatTheRemainingHandlesNeed) {
    // On SDL's dummy video driver and its software renderer: what is checked
    // is the handles' and SDL's own bookkeeping, the same on every driver,
    // and the offscreen driver and the GPU renderers' libraries take a third
    // of a second to start under wine or qemu, 120 times here. (The other
    // cases below keep the offscreen driver.)
    const ScopedEnvironment driver("SDL_VIDEODRIVER", "dummy");
    const ScopedEnvironment renderer("SDL_RENDER_DRIVER", "software");
    std::array<int, HandleCount> order{SdlHandle, VideoHandle, WindowHandle, CanvasHandle,
                                       FactoryHandle};
    int permutations = 0;
    do {
        WindowStack stack = makeWindowStack();
        const std::uint32_t windowId = stack.window->id();
        SDL_Renderer* const renderer = SDL_GetRenderer(SDL_GetWindowFromID(windowId));
        ASSERT_NE(renderer, nullptr);

        for (int step = 0; step < HandleCount; ++step) {
            stack.release(order[step]);
            const bool rendererNeeded = stack.canvas || stack.factory;
            const bool windowNeeded = rendererNeeded || stack.window;
            const bool anyLeft = windowNeeded || stack.video || stack.sdl;
            SCOPED_TRACE("permutation " + std::to_string(permutations) + ", step " +
                         std::to_string(step));
            if (rendererNeeded) {
                ASSERT_EQ(SDL_GetRenderer(SDL_GetWindowFromID(windowId)), renderer);
            }
            if (windowNeeded) {
                ASSERT_NE(SDL_GetWindowFromID(windowId), nullptr);
                ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
            }
            ASSERT_EQ(Sdl::referenceCount() > 0, anyLeft);
            ASSERT_EQ(VideoSubsystem::referenceCount() > 0, anyLeft && (windowNeeded || stack.video));
        }
        ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
        ++permutations;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(permutations, 120);
}

TEST_F(ReleaseOrder, ATextureOutlivesTheCanvasSafely) {
    std::optional<Texture> texture;
    {
        WindowStack stack = makeWindowStack();
        const Surface surface = take(Surface::createAbgr8888(4, 4));
        texture = take(stack.factory->createTextureFromSurface(surface));
    }
    EXPECT_EQ(Sdl::referenceCount(), 1u);  // held through the texture's renderer
    texture->destroy();
    texture->destroy();  // a second destroy does nothing
    texture.reset();
}

TEST_F(ReleaseOrder, AFailedRendererGivesSdlsTextAndReleasesItsWindowReference) {
    WindowStack stack = makeWindowStack();
    stack.factory.reset();
    stack.canvas.reset();
    const long windowReferences = stack.window->record().use_count();
    const Result<Canvas> canvas = Canvas::create(*stack.window, 99, 0);
    ASSERT_FALSE(canvas.ok());
    EXPECT_FALSE(canvas.error().text.empty());
    EXPECT_EQ(stack.window->record().use_count(), windowReferences);
}

// >>fullscreen

using Fullscreen = PlatformTest;

// Where the logical canvas lands in the window: the window coordinates of
// its top left and bottom right corners.
std::array<int, 4> canvasInWindow(const Window& window) {
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(window.id()));
    std::array<int, 4> corners{};
    SDL_RenderLogicalToWindow(renderer, 0, 0, &corners[0], &corners[1]);
    SDL_RenderLogicalToWindow(renderer, 640, 400, &corners[2], &corners[3]);
    return corners;
}

// A window system may resize a window asynchronously: SDL learns the new
// size from the events it pumps. The offscreen driver resizes at once.
std::pair<int, int> sizeOnceSettled(const Window& window, std::pair<int, int> expected) {
    for (int i = 0; i < 300 && window.size() != expected; ++i) {
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return window.size();
}

// Fullscreen takes the size of the display the window is on, without a mode
// change, and the 640 x 400 logical canvas keeps its aspect there: as large
// as fits, centred, with bars on two sides. (Giving the window its old size
// back is the window system's part; the offscreen driver has none, so the
// end-to-end tests check that under a window manager and under wine.)
TEST_F(Fullscreen, CoversTheDesktopWithTheCanvasLetterboxed) {
    Sdl sdl = take(Sdl::create());
    VideoSubsystem video = take(sdl.video());
    const Window window = take(Window::create(video, "fullscreen", SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, 640, 400,
                                              SDL_WINDOW_RESIZABLE));
    const Canvas canvas = take(Canvas::create(window, -1, 0));
    ASSERT_TRUE(canvas.setLogicalSize(640, 400).ok());
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(SDL_GetWindowFromID(window.id())),
                                        &desktop),
              0)
        << SDL_GetError();
    ASSERT_NE(std::pair(desktop.w, desktop.h), std::pair(640, 400)) << "nothing to tell apart";
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(canvasInWindow(window), (std::array<int, 4>{0, 0, 640, 400}));

    ASSERT_TRUE(window.setFullscreen(true).ok());
    EXPECT_TRUE(window.isFullscreen());
#ifdef _WIN32
    // Seen under wine: the offscreen driver of SDL's Windows build keeps the
    // window at 640 x 400 in fullscreen, events pumped or not. The size there
    // is checked end to end, with the real Windows driver under wine.
    ASSERT_TRUE(window.setFullscreen(false).ok());
    EXPECT_FALSE(window.isFullscreen());
    GTEST_SKIP() << "the offscreen driver on Windows does not resize for fullscreen";
#endif
    EXPECT_EQ(sizeOnceSettled(window, {desktop.w, desktop.h}), std::pair(desktop.w, desktop.h));
    EXPECT_EQ(canvas.logicalSize(), std::pair(640, 400));
    const double scale = std::min(desktop.w / 640.0, desktop.h / 400.0);
    const double barX = (desktop.w - 640 * scale) / 2;
    const double barY = (desktop.h - 400 * scale) / 2;
    const std::array<double, 4> expected{barX, barY, barX + 640 * scale, barY + 400 * scale};
    const std::array<int, 4> corners = canvasInWindow(window);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // SDL converts through single-precision floats and truncates.
        EXPECT_NEAR(corners[i], expected[i], 1.0)
            << "corner coordinate " << i << " on a " << desktop.w << "x" << desktop.h
            << " desktop";
    }
    ASSERT_TRUE(window.setFullscreen(true).ok());  // already: nothing changes
    EXPECT_TRUE(window.isFullscreen());
    SDL_PumpEvents();
    EXPECT_EQ(window.size(), std::pair(desktop.w, desktop.h));

    ASSERT_TRUE(window.setFullscreen(false).ok());
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(canvas.logicalSize(), std::pair(640, 400));
}

TEST_F(Fullscreen, ThePointerIsHiddenAndShownAgain) {
    Sdl sdl = take(Sdl::create());
    VideoSubsystem video = take(sdl.video());
    const Window window = take(Window::create(video, "pointer", SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, 64, 40, 0));
    EXPECT_TRUE(window.pointerShown());  // SDL starts with it shown
    window.setPointerShown(false);
    EXPECT_FALSE(window.pointerShown());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window.setPointerShown(true);
    EXPECT_TRUE(window.pointerShown());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// >>audio

std::atomic<int> callbacks{0};
std::atomic<void*> callbackUserdata{nullptr};

void countingCallback(void* userdata, std::uint8_t* out, int length) {
    callbackUserdata = userdata;
    SDL_memset(out, 0, static_cast<std::size_t>(length));
    ++callbacks;
}

using Audio = PlatformTest;

TEST_F(Audio, OpensPausedWithTheRequestedFormatAndAnEmptyStream) {
    Sdl sdl = take(Sdl::create());
    const AudioSubsystem audio = take(sdl.audio());
    const AudioSpec request{48000, AUDIO_F32LSB, 1, 512};
    callbacks = 0;
    const AudioDevice device = take(AudioDevice::openPlayback(audio, request, countingCallback, 0));
    EXPECT_EQ(device.obtained().frequency, 48000);
    EXPECT_EQ(device.obtained().format, AUDIO_F32LSB);
    EXPECT_EQ(device.obtained().channels, 1);
    EXPECT_EQ(device.obtained().samples, 512);
    EXPECT_FALSE(device.stream().song.has_value());
    EXPECT_EQ(device.stream().position, 0u);
    EXPECT_FALSE(device.stream().playing);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.id()), SDL_AUDIO_PAUSED);

    device.resume();
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device.id()), SDL_AUDIO_PLAYING);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (callbacks == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(callbacks.load(), 0);
    EXPECT_EQ(callbackUserdata.load(), &device.stream());
}

TEST_F(Audio, TheDeviceKeepsTheAudioSubsystemUntilItIsClosed) {
    std::optional<Sdl> sdl = take(Sdl::create());
    std::optional<AudioSubsystem> audio = take(sdl->audio());
    std::optional<AudioDevice> device =
        take(AudioDevice::openPlayback(*audio, AudioSpec{48000, AUDIO_F32LSB, 1, 512},
                                       countingCallback, 0));
    device->resume();
    const std::uint32_t id = device->id();
    sdl.reset();
    audio.reset();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(id), SDL_AUDIO_PLAYING);
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST_F(Audio, AFailedOpenGivesSdlsTextAndFreesEverything) {
    Sdl sdl = take(Sdl::create());
    const AudioSubsystem audio = take(sdl.audio());
    // SDL refuses a channel count it has no layout for.
    const Result<AudioDevice> device =
        AudioDevice::openPlayback(audio, AudioSpec{48000, AUDIO_F32LSB, 9, 512}, countingCallback, 0);
    ASSERT_FALSE(device.ok());
    EXPECT_EQ(device.error().text, "Unsupported number of audio channels.");
    EXPECT_EQ(AudioSubsystem::referenceCount(), 1u);
}

}  // namespace
