// Pictures made ready ahead in a browser, where the game has no threads: the
// browser's own image decoder reads the file in a worker of the page's, off the
// page's thread, and its decoded bitmap goes straight into the texture (a big picture a band of rows
// a slice), a few milliseconds' worth each frame, so no frame is held up by a
// big one; the pixels never pass through the game. Only the browser build has
// them (browser_pictures.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace bw {

class BrowserPictures {
public:
    explicit BrowserPictures(SDL_Renderer* renderer);
    ~BrowserPictures();
    BrowserPictures(const BrowserPictures&) = delete;
    BrowserPictures& operator=(const BrowserPictures&) = delete;

    // False where the browser has no image decoder to lend (the game then
    // decodes each picture itself, one a frame).
    static bool Available();
    // Asks the browser's decoder at once for every picture in `folder` (at the
    // start, the main menu's share of the content), before the game has built
    // anything: the first scene's are decoded by the time it wants them, and
    // taken from there when asked for.
    static void StartEarly(const std::string& folder);
    // True for the textures made here: their colours come multiplied by their
    // alpha (so they need no colour bleed), and a tint's colour must be too.
    static bool Premultiplied(SDL_Texture* texture);

    // Asks for pictures not asked for yet, after those already asked for.
    void Add(const std::vector<std::string>& paths);
    // Forgets every picture not in `paths`, wherever it has got to.
    void Keep(const std::vector<std::string>& paths);
    bool Has(const std::string& path) const;
    // Moves these pictures, of those asked for, to the front.
    void Prefer(const std::vector<std::string>& paths);
    void Drop(const std::string& path);
    bool Idle() const { return jobs_.empty(); }

    struct Finished {
        std::string path;
        SDL_Texture* texture = nullptr;  // nullptr: the picture could not be read (`error`)
        std::string error;
    };
    // Works on the pictures asked for until about `budgetMs` have gone by;
    // what is finished is added to `done` (the caller owns the textures).
    void Work(double budgetMs, std::vector<Finished>& done);

private:
    struct Job;
    SDL_Renderer* renderer_;
    std::vector<std::unique_ptr<Job>> jobs_;
    int startsThisSlice_ = 0;  // pictures asked of the browser in this slice of work
    bool Advance(Job& job, std::vector<Finished>& done);  // one slice; false when it waits for the browser
};

}  // namespace bw
