// The movie window: a modeless window beside the score that plays a video or
// sound file, with a play/pause button, a position slider, step buttons, a
// volume slider, the file's name, a time counter, a size choice and a check
// box that ties the movie to score playback (movie_sync.h). At most one
// exists; closing it only hides it. Its place on the screen is kept in the
// profile, the movie's size, sync and volume in the document. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "stv/movie/movie_controller_bar.h"
#include "stv/movie/movie_player.h"
#include "stv/movie/movie_window_layout.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kMovieDialogTemplate = IDD_MOVIE;
// Window > Movie shows or hides the window.
constexpr UINT kCmdShowMovieWindow = ID_WINDOW_MOVIE;
constexpr int kMovieNoFileString = IDS_MOVIE_NO_FILE;
// "The movie ... cannot be found": a document's movie that has gone.
constexpr int kMovieMissingFileString = IDS_MOVIE_MISSING_FILE;
constexpr int kMovieSizeList = 54014;
// The transport buttons' faces, each raised then pressed.
constexpr int kMovieStepForwardBitmap = 50017;
constexpr int kMovieStepBackBitmap = 50019;
constexpr int kMoviePlayBitmap = 50021;
constexpr int kMoviePauseBitmap = 50023;
constexpr const char* kMovieProfileSection = "MoviePlayer";
constexpr const char* kMovieProfileLocation = "Dialog Location";
// Document records of the window's state and volume (other records, cmper 0).
constexpr uint16_t kMovieStateTag = 290;
constexpr uint16_t kMovieVolumeTag = 291;

struct MovieWindowState {
    int16_t syncFlag = 0;
    int16_t sizeIndex = 2;
    int16_t visible = 0;
    int16_t unused[3] = {0, 0, 0};
};
static_assert(sizeof(MovieWindowState) == 12);

// The volume record: the player's volume, then unused words. Other records
// are 12 bytes, so the volume is never read or written as a lone word.
struct MovieVolumeRecord {
    int16_t volume = 0;
    int16_t unused[5] = {0, 0, 0, 0, 0};
};
static_assert(sizeof(MovieVolumeRecord) == 12);

class SCMovieDialog : public SCStavioDialog {
public:
    SCMovieDialog();
    ~SCMovieDialog() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;

    // Opens a movie file and keeps its path in the current document; false
    // (the window empty, string 57546 as its name) when its kind is not
    // accepted or no player opens it.
    bool OpenMovie(const std::string& path);
    // Opens the movie the current document names, then takes the size, the
    // sync box, the showing and the volume it keeps. A movie whose file has
    // gone is named in a message and the window stays empty.
    void LoadMovieFromDocument();
    // The path of the movie the current document names; empty without one.
    static std::string DocumentMoviePath();
    // Closes the player and shows the window empty.
    void CloseMovie();
    void PlayPause();
    // Steps by `percent` of the movie (limited to its start and end).
    void Step(int32_t percent);
    void SelectSize(int32_t sizeIndex);
    // The volume in hundredths of a decibel; the slider follows.
    void ApplyVolume(int32_t hundredthsDb);
    // Paints the player's newest picture when it changed; true when painted.
    bool PaintNewFrame();
    // Updates the counter, the position slider and the play button.
    void UpdateCounter();
    // Writes the window's state (record 290) into the current document.
    void WriteState();
    // Takes the size, the sync box and the volume the current document
    // keeps (size 2, sync off and full volume without them).
    void LoadStateFromDocument();

    int32_t GetPlayerKind() const { return playerKind; }
    int32_t GetSizeIndex() const { return sizeIndex; }
    int64_t GetDuration() const { return duration; }
    const RECT& GetPicture() const { return picture.picture; }
    const MovieWindowLayout& GetLayout() const { return layout; }
    std::shared_ptr<MoviePlayer> GetPlayer() const { return player; }
    // Puts a player in the window (a stand-in player in tests) as player
    // kind 2, or kind 1 with the drawn controller bar.
    void UsePlayer(std::shared_ptr<MoviePlayer> next, const std::string& name, int32_t kind = 2);
    // The controller bar of a kind-1 movie (empty for other kinds).
    const MovieControllerBar& GetControllerBar() const { return controllerBar; }
    // The controller's action filter: true when the action is consumed,
    // false when the controller goes on and carries it out.
    bool FilterControllerAction(MovieControllerAction action, int64_t value);
    // Raises a controller action as a click on the bar does: through the
    // filter, then on the player unless consumed.
    void RaiseControllerAction(MovieControllerAction action, int64_t value);
    bool HasPendingControllerPlay() const { return pendingPlay; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Relayout();
    bool OpenMovieFile(const std::string& path);
    void OnPositionSlider(int code);
    void OnVolumeSlider();
    void PlacePlayButton(bool running);
    void LoadButtonFaces();
    void RedrawItem(int item);
    void PaintControllerBar();
    void OnBarMouse(UINT message, int32_t x, int32_t y);
    int32_t ControllerVolume() const;
    void FreeButtonFaces();
    // The raised face and, while pushed, the pressed one of a transport button.
    void ShowButtonFace(int item, int face);

    int32_t playerKind = 0;
    int32_t sizeIndex = 2;
    int64_t duration = 0;
    MovieWindowLayout layout;
    MoviePictureBox picture;
    std::shared_ptr<MoviePlayer> player;
    uint64_t paintedSerial = 0;
    MovieFrame frame;
    bool dragging = false;
    bool dragSyncWasActive = false;
    bool dragWasRunning = false;
    bool initialised = false;
    MovieControllerBar controllerBar;
    // A play request of the controller waits for the end of the click.
    bool pendingPlay = false;
    int32_t pendingRate = 0;
    bool trackingBar = false;
    bool insideGoTo = false;
    // Raised and pressed faces of step forward, step back, play and pause.
    HBITMAP faces[4] = {nullptr, nullptr, nullptr, nullptr};
    HBITMAP pressedFaces[4] = {nullptr, nullptr, nullptr, nullptr};
};

// The one movie window, made hidden on first use (null when its template
// cannot be made).
SCMovieDialog* GetMovieWindow();
// Shows or hides the window and writes its state; nothing without a window.
void ShowMovieWindow(bool show);
bool IsMovieWindowShown();
// Window > Movie: makes the window on first use, then shows or hides it.
void ToggleMovieWindow();
// Removes the movie from the window and from the current document.
void ClearMovie();
// Restores the current document's movie into the window; nothing without one.
void LoadMovieFromDocument();
// A score just opened: with a movie of its own the window is made when
// needed and takes it, else the window (if any) is emptied.
void OpenDocumentMovie();
void SaveMovieWindowPosition();
// Ends the window and its player.
void DestroyMovieWindow();
