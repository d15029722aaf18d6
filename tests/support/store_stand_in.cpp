/*
 * Serves the store's click, app and front pages through a StandInServer. The click route counts
 * each call in clicks_. The header declares clicks_ before server_, so the counter exists before
 * the server thread can run a handler.
 */
#include "tests/support/store_stand_in.h"

namespace mugzap::test {

namespace {

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><h1>" + title + "</h1><p>" + body +
           "</p></body></html>";
}

}  // namespace

StoreStandIn::StoreStandIn(int port)
    : server_(
          [this](httplib::Server& s) {
              s.Get("/click", [this](const httplib::Request& request, httplib::Response& response) {
                  ++clicks_;
                  // cpp-httplib decodes the query once; the link encodes the page twice.
                  const std::string to = httplib::detail::decode_url(request.get_param_value("RD_PARM1"), true);
                  // A missing or empty target gets a 400 page, and the click has still been
                  // counted.
                  if (to.empty()) {
                      response.status = 400;
                      return response.set_content(page("No page", "The click names no page."), "text/html");
                  }
                  response.set_redirect(to);
              });
              // The text after /apps/ becomes the title, so /apps/42 shows "App 42".
              s.Get(R"(/apps/(.*))", [](const httplib::Request& request, httplib::Response& response) {
                  response.set_content(page("App " + request.matches[1].str(), "The store's page of this app."),
                                       "text/html");
              });
              s.Get("/", [](const httplib::Request&, httplib::Response& response) {
                  response.set_content(page("Store", "The stand-in store."), "text/html");
              });
          },
          port) {}

}  // namespace mugzap::test
