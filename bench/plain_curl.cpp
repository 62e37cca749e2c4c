/*
 * Makes a new easy handle for each fetch and drops it afterwards, so no connection carries over to
 * the next fetch.
 */
#include "bench/plain_curl.h"

#include <curl/curl.h>

namespace bench {

namespace {

std::size_t Append(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    // libcurl may deliver a body in several pieces; returning any other count would make it abort
    // the transfer.
    return size * count;
}

}  // namespace

bool PlainCurlFetch(const std::string& url, std::string& text)
{
    text.clear();
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &text);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return result == CURLE_OK;
}

}  // namespace bench
