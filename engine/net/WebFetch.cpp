/*
 * Start answers file addresses, refused schemes and set-up failures at once, and hands http and
 * https requests to a curl multi handle. Poll then moves the transfers on, and curl calls back
 * with header and body bytes that gather in a Transfer. When one ends, its outcome is written to
 * the state shared with the FetchRequest and the handle is closed. The request's cancel function
 * closes the same handle early, so both paths go through the transfers map to see whether it is
 * still there.
 */
#include "engine/net/WebFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {

struct Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<FetchRequest::State> state;
    std::string body;
    std::size_t maxBody = 0;
    // Set by OnBody when it stops the transfer, since curl itself reports only a write error.
    bool overCap = false;
    std::string reason;  // of the last status line: redirects come before it
    char errors[CURL_ERROR_SIZE] = {};
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Counted after decompression, so a small compressed bomb stops at the cap too.
    if (t.body.size() + n > t.maxBody) {
        t.overCap = true;
        // Taking fewer bytes than were offered makes curl abort the transfer.
        return 0;
    }
    t.body.append(data, n);
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 404 Not Found": the words after the code.
        t.reason.clear();
        // In "HTTP/1.1 404 Not Found" the spaces found are at 8 and 12, so the reason starts at 13
        // and loses its line ending below. A line with no second space leaves the reason empty,
        // and Finish falls back on StandardReason.
        const auto code = line.find(' ');
        const auto words = code == std::string_view::npos ? code : line.find(' ', code + 1);
        if (words != std::string_view::npos) {
            auto reason = line.substr(words + 1);
            while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back())))
                reason.remove_suffix(1);
            t.reason.assign(reason);
        }
    }
    return n;
}

// HTTP/2 answers carry no reason words.
std::string StandardReason(long status) {
    static const std::map<long, std::string> kReasons = {
        {400, "Bad Request"}, {401, "Unauthorized"},        {403, "Forbidden"},
        {404, "Not Found"},   {405, "Method Not Allowed"},  {408, "Request Timeout"},
        {410, "Gone"},        {429, "Too Many Requests"},   {500, "Internal Server Error"},
        {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
    };
    auto it = kReasons.find(status);
    return it == kReasons.end() ? std::string() : it->second;
}

// Gives an empty string when the address can't be parsed. The part is curl's own allocation and
// must go back through curl_free, which accepts null.
std::string HostOf(const char* url) {
    std::string host;
    if (CURLU* u = curl_url()) {
        char* part = nullptr;
        if (curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part)
            host = part;
        curl_free(part);
        curl_url_cleanup(u);
    }
    return host;
}

std::string LowerScheme(const std::string& url) {
    const auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// The shift turns bytes into whole MiB, rounding down: the default cap of 4 << 20 reads "4 MiB".
std::string TooLarge(std::size_t cap) {
    return UrlFetch::Failed("the answer is larger than " + std::to_string(cap >> 20) + " MiB");
}

}  // namespace

struct WebFetch::Impl {
    AssetFiles assets;
    Options options;
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;

    // The order matters: a handle leaves the multi before it is cleaned up, and the Transfer goes
    // last because curl holds pointers to it and its error buffer. The caller's reference to that
    // Transfer is dead afterwards.
    void Close(CURL* easy) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        transfers.erase(easy);
    }

    // Fills in the shared state but leaves the handle open, as the status and address are still
    // read from it; Close must follow. The body is handed over only on success, so text gathered
    // before a failure is dropped with the Transfer.
    void Finish(Transfer& t, CURLcode code) {
        auto& s = *t.state;
        s.done = true;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_OK) {
            s.body = std::move(t.body);
            return;
        }
        if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            s.error = TooLarge(options.maxBody);
        } else if (code == CURLE_HTTP_RETURNED_ERROR) {
            const std::string reason = t.reason.empty() ? StandardReason(status) : t.reason;
            s.error = "HTTP " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
        } else if (code == CURLE_COULDNT_RESOLVE_HOST) {
            // The effective address is the last one curl tried, so after a redirect the error
            // names the host that failed, not the one first asked for. The string belongs to the
            // handle and isn't freed here.
            char* url = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url);
            s.error = HostNotFound(url ? HostOf(url) : std::string());
        } else {
            s.error = Failed(t.errors[0] ? t.errors : curl_easy_strerror(code));
        }
    }
};

WebFetch::WebFetch(AssetFiles assets) : WebFetch(std::move(assets), Options{}) {}

WebFetch::WebFetch(AssetFiles assets, Options options) : impl_(std::make_shared<Impl>()) {
    // Runs once per process, however many fetchers are made. If it fails, multi stays null and
    // Start answers web addresses with an error, while file addresses still work.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    impl_->assets = std::move(assets);
    impl_->options = options;
    if (curlReady) impl_->multi = curl_multi_init();
}

// Handles must leave the multi and be cleaned up before the multi itself goes. Requests still held
// elsewhere keep their unfinished state, and their cancel functions do nothing once the Impl has
// gone.
WebFetch::~WebFetch() {
    for (auto& [easy, t] : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
    }
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

FetchRequest WebFetch::Start(const std::string& url) {
    auto state = std::make_shared<FetchRequest::State>();
    auto& impl = *impl_;
    const std::string scheme = LowerScheme(url);
    if (scheme == "file") {
        // The assets are the only files a list may come from: every leading slash goes,
        // so "file:///quiz/x.xml" and "file:////quiz/x.xml" both name quiz/x.xml.
        std::string path = url.substr(url.find(':') + 1);
        // A path of slashes alone finds no other character, so the whole of it is erased and
        // ReadText gets an empty path.
        path.erase(0, path.find_first_not_of('/'));
        std::string error;
        auto text = impl.assets.ReadText(path, &error);
        state->done = true;
        if (!text)
            state->error = Failed(error);
        else if (text->size() > impl.options.maxBody)
            state->error = TooLarge(impl.options.maxBody);
        else
            state->body = std::move(*text);
        return FetchRequest(state, nullptr);
    }
    if (scheme != "http" && scheme != "https") {
        state->done = true;
        state->error = Failed("only http and https addresses are fetched: " + url);
        return FetchRequest(state, nullptr);
    }
    CURL* easy = impl.multi ? curl_easy_init() : nullptr;
    if (!easy) {
        state->done = true;
        state->error = Failed("the network is not available");
        return FetchRequest(state, nullptr);
    }
    // Kept on the heap so that the addresses given to curl below stay valid when ownership moves
    // into the map.
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->state = state;
    t->maxBody = impl.options.maxBody;
    const auto ms = [](double s) { return static_cast<long>(s * 1000.0); };
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(impl.options.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(impl.options.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(impl.options.totalTimeout));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Makes statuses of 400 and up end as CURLE_HTTP_RETURNED_ERROR, which Finish turns into the
    // "HTTP 404 Not Found" form, instead of passing the error page off as a body.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Homeday");
    // Refuses an answer whose announced length is over the cap before its body is read; OnBody
    // catches those that announce none or grow when decompressed.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(impl.options.maxBody));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errors);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    if (curl_multi_add_handle(impl.multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        state->done = true;
        state->error = Failed("the request could not be started");
        return FetchRequest(state, nullptr);
    }
    impl.transfers.emplace(easy, std::move(t));
    // Held weakly so that a request neither keeps the curl handles alive nor touches them after
    // the fetcher has gone. The map lookup makes a cancel harmless if the transfer was already
    // closed.
    std::weak_ptr<Impl> owner = impl_;
    return FetchRequest(state, [owner, easy] {
        if (auto live = owner.lock(); live && live->transfers.count(easy)) live->Close(easy);
    });
}

void WebFetch::Poll() {
    auto& impl = *impl_;
    if (!impl.multi || impl.transfers.empty()) return;
    int still = 0;
    // Does whatever can be done without blocking; the results are then collected from the message
    // queue.
    curl_multi_perform(impl.multi, &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Copied out together with the handle because the message is no longer valid once Close
        // removes that handle from the multi.
        const CURLcode code = msg->data.result;
        auto it = impl.transfers.find(easy);
        if (it == impl.transfers.end()) continue;
        impl.Finish(*it->second, code);
        impl.Close(easy);
    }
}

// With nothing running it doesn't wait at all. The wait ends early on network activity, so one
// call may finish no transfer and callers loop until running() is 0.
void WebFetch::WaitAndPoll(double seconds) {
    if (impl_->multi && !impl_->transfers.empty())
        curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(seconds * 1000.0), nullptr);
    Poll();
}

void WebFetch::InputPhase() {
    if (!impl_->options.finishInFrame) return Poll();
    // Every transfer ends by its total time-out at the latest.
    do
        WaitAndPoll(0.1);
    while (impl_->multi && !impl_->transfers.empty());
}

std::size_t WebFetch::running() const {
    return impl_->transfers.size();
}

}  // namespace engine
