#include "photo_sources/fb_album_table_view_controller.h"
#include "photo_sources/fb_friends_table_view_controller.h"
#include "photo_sources/grid_view_controller.h"
#include "photo_sources/image_cell.h"
#include "photo_sources/section_index_view.h"
#include "tests/photo_sources/photo_sources_fixture.h"
#include "platform/views/keyboard_focus.h"
#include "tests/support/focus_table.h"

namespace mugzap {
namespace {

using Rows = std::vector<std::string>;

// Reduces rows to their names, in order, so a whole section or a set of search results compares as
// one vector.
Rows namesOf(const std::vector<PhotoSourceRow>& rows) {
    Rows names;
    for (const auto& row : rows) names.push_back(row.name);
    return names;
}

TEST(PhotoSourceRows, ThumbnailURLsAndSectionsAndSearch) {
    // The URL joins base, id and "/picture&access_token=" and keeps the token exactly as given,
    // with its space and plus sign unescaped.
    EXPECT_EQ(thumbnailURL("https://graph.example/", "42", "a b+c"),
              "https://graph.example/42/picture&access_token=a b+c");

    const struct {
        const char* name;
        const char* section;
    } sections[] = {{"Émile", "E"}, {"Ágnes", "A"}, {"zoë", "#"}, {"4ndrea", "#"}, {"Zoë", "Z"},
                    {"Ωmega", "#"}, {"", "#"},      {"Ñu", "N"},  {"émile", "#"}};
    // A name goes under its own letter only when it starts with an upper-case letter that has a
    // plain base letter: "Émile" goes to E, while "émile", "zoë", "4ndrea", "Ωmega" and the empty
    // name go to "#".
    for (const auto& c : sections) EXPECT_EQ(friendsAlphabet()[friendSectionIndex(c.name)], c.section) << c.name;

    const struct {
        const char* name;
        bool matches;
    } searches[] = {
        {"Annabel", true}, {"Joanna Hann", true}, {"DANNY ANN", true}, {"chloé durand", false}, {"Bob", false}};
    // Matching ignores case and finds the text anywhere in the name, so "Joanna Hann" and "DANNY
    // ANN" match "ann", while "chloé durand" has no "ann" in a row.
    for (const auto& c : searches) EXPECT_EQ(nameMatchesSearch(c.name, "ann"), c.matches) << c.name;
    // An empty search matches nothing, which is why clearing the field later empties searchData
    // instead of filling it.
    EXPECT_FALSE(nameMatchesSearch("Annabel", ""));
}

TEST_F(PhotoSourcesTest, TheOwnMenuLeadsToAlbumsTaggedPhotosAndFriends) {
    auto menu = openMenu();
    // The user's own menu has three rows and a Cancel in the modal's right bar; a friend's menu
    // has two rows and no Cancel.
    EXPECT_EQ(menu->data(), (Rows{"My Albums", "My Tagged Pictures", "Friends' Pictures"}));
    ASSERT_EQ(navigator.modals().size(), 1u);
    EXPECT_EQ(navigator.modals()[0].title, "Select Source");
    EXPECT_EQ(navigator.modals()[0].rightBarItems, (std::vector<std::shared_ptr<View>>{menu->cancelButton()}));

    // Each row, and the path the pushed screen reads.
    const struct {
        std::size_t row;
        std::string path;
    } rows[] = {{0, "/me/albums"}, {1, "/me/photos"}, {2, "/me/friends"}};
    for (const auto& c : rows) {
        // Row 1 pushes a GridViewController, read through graphPath; rows 0 and 2 push list
        // controllers, read through fbPath. Each push must leave exactly the menu and the pushed
        // screen.
        menu->didSelectRow(c.row);
        ASSERT_EQ(stack->viewControllers().size(), 2u);
        const std::string path =
            c.row == 1 ? top<GridViewController>()->graphPath() : top<PhotoListViewController>()->fbPath();
        EXPECT_EQ(path, c.path);
        // The path alone is not enough: the pushed screen must also send a GET for it, which
        // requestsFor finds by its "GET <path>?" prefix.
        ASSERT_TRUE(waitFor([&] { return !requestsFor(c.path).empty(); })) << c.path;
        // Popping returns to the menu alone, so the next row starts from the same one-screen
        // stack.
        navigator.popScreen(true);
        EXPECT_EQ(stack->viewControllers().size(), 1u);
    }
}

TEST_F(PhotoSourcesTest, AFriendsMenuLeadsToTheirAlbumsAndPhotos) {
    openMenu();
    // Type 1 makes a friend's menu; its rows name the friend and its paths start with the album ID
    // set here, as in "/200006/albums".
    auto friendMenu = FBMainSelectionViewController::initWithFacebookMainTableViewType(1, services, stack);
    friendMenu->setFriendsName("Bob Smith");
    friendMenu->setAlbumID("200006");
    stack->pushController(friendMenu, true);
    EXPECT_EQ(friendMenu->data(), (Rows{"Albums by Bob Smith", "Pictures of Bob Smith"}));
    EXPECT_FALSE(friendMenu->cancelButton());
    friendMenu->didSelectRow(0);
    auto albums = top<FBAlbumTableViewControllerViewController>();
    // The album list takes type 1 from the friend's menu, which is why it reads the friend's
    // albums and not the user's.
    EXPECT_EQ(albums->tableViewType(), 1);
    EXPECT_EQ(albums->fbPath(), "/200006/albums");
    // Popping without animation leaves the friend's menu on top for the next row.
    navigator.popScreen(false);
    friendMenu->didSelectRow(1);
    EXPECT_EQ(top<GridViewController>()->graphPath(), "/200006/photos");
    // Selecting the missing row pushes nothing, so the stack stays at menu, friend's menu and
    // grid.
    friendMenu->didSelectRow(2);  // a friend's menu has two rows
    EXPECT_EQ(stack->viewControllers().size(), 3u);
}

TEST_F(PhotoSourcesTest, CancelClosesTheWholeStack) {
    auto menu = openMenu();
    menu->didSelectRow(0);
    // The pushed list is popped first, so Cancel is pressed from the menu while an overlay is
    // still up.
    navigator.popScreen(false);
    overlay.showWithStatusMaskType("Loading...", ProgressOverlayMaskType::None);
    // Cancel dismisses the modal, hides the whole stack and takes the loading overlay with it.
    menu->pressedCancel();
    EXPECT_TRUE(navigator.modals().empty());
    EXPECT_FALSE(stack->isShown());
    EXPECT_FALSE(overlayShown());
}

TEST_F(PhotoSourcesTest, AlbumsArriveInReplyOrderWithTheirCoversAndOpenTheirGrids) {
    openMenu()->didSelectRow(0);
    auto albums = top<FBAlbumTableViewControllerViewController>();
    EXPECT_EQ(albums->title(), "Albums");
    // The overlay shows "Loading..." while the album request is out and is gone once the reply
    // fills data.
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(overlay.status(), "Loading...");
    ASSERT_TRUE(waitFor([&] { return !albums->data().empty(); }));
    EXPECT_FALSE(overlayShown());
    const auto& data = albums->data();
    ASSERT_EQ(data.size(), test::GraphStandIn::albums().size());
    std::size_t i = 0;
    for (const auto& [id, count] : test::GraphStandIn::albums()) {
        EXPECT_EQ(data[i].id, id);
        EXPECT_EQ(data[i].name, "Album of " + std::to_string(count));
        EXPECT_EQ(data[i].url, standIn.baseURL() + id + "/picture&access_token=" + test::GraphStandIn::kFirstToken);
        ++i;
    }
    // Every row in view shows its name and, once the loader answers, its cover.
    ImageCell* cell = albums->cellForRow(1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel().text(), data[1].name);
    EXPECT_EQ(cell->imageURL(), data[1].url);
    // Every album row is 50 points high.
    EXPECT_EQ(cell->bounds().height(), 50);
    // The cover comes from the image loader asynchronously, so the test waits until the image view
    // holds an image.
    ASSERT_TRUE(waitFor([&] { return !cell->imageView().image().isNull(); }));

    // Selecting an album opens its grid with the album's id and name, and the modal's title
    // follows the name.
    albums->didSelectRow(2);
    auto grid = top<GridViewController>();
    EXPECT_EQ(grid->albumID(), data[2].id);
    EXPECT_EQ(grid->albumTitle(), data[2].name);
    EXPECT_EQ(navigator.modals().back().title, data[2].name);
}

TEST_F(PhotoSourcesTest, AFriendWithoutAlbumsGetsNoAlbums) {
    openMenu();
    auto albums = FBAlbumTableViewControllerViewController::initWithFacebookTableViewType(1, services, stack);
    albums->setAlbumID(test::GraphStandIn::kFriendWithoutAlbums);
    stack->pushController(albums, true);
    ASSERT_TRUE(waitFor([&] { return albums->title() != "Albums"; }));
    EXPECT_EQ(albums->title(), "No Albums");
    EXPECT_TRUE(albums->displayedRows().empty());
    EXPECT_FALSE(overlayShown());
}

TEST_F(PhotoSourcesTest, WithoutASessionTheListsAskForNothing) {
    // With no session neither list sends a request, shows the overlay or changes its title.
    facebook->logout();
    openMenu();
    stack->pushController(FBFriendsTableViewController::init(services, stack), true);
    auto albums = FBAlbumTableViewControllerViewController::initWithFacebookTableViewType(0, services, stack);
    stack->pushController(albums, true);
    // There is nothing to wait for, so the queue runs for a tenth of a second to give any request
    // a chance to appear.
    queue.runFor(0.1);
    EXPECT_TRUE(standIn.requests().empty());
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(albums->displayedRows().empty());
    // The title stays "Albums": "No Albums" comes only from an empty reply.
    EXPECT_EQ(albums->title(), "Albums");
}

TEST_F(PhotoSourcesTest, FriendsAreSortedIntoTheirLettersAndSearchedByName) {
    openMenu()->didSelectRow(2);
    auto friends = top<FBFriendsTableViewController>();
    ASSERT_TRUE(waitFor([&] { return !friends->data().empty(); }));
    EXPECT_FALSE(overlayShown());
    // sortedDataArray has one bucket per alphabet entry: 0 is A, 3 is D, 25 is Z and 26 is "#".
    // "Ágnes Kovács" joins A after "Annabel Lee".
    const auto& sorted = friends->sortedDataArray();
    EXPECT_EQ(namesOf(sorted[0]), (Rows{"Annabel Lee", "Ágnes Kovács"}));
    EXPECT_EQ(namesOf(sorted[3]), (Rows{"DANNY ANN"}));
    EXPECT_EQ(namesOf(sorted[25]), (Rows{"Zoë Brontë"}));
    // Lower-case first letters, digits and letters without a plain base letter go under "#".
    EXPECT_EQ(namesOf(sorted[26]),
              (Rows{"4ndrea Rossi", "9 Lives Cat", "chloé durand", "Ødegaard Martin", "émile zola", "Łukasz Nowak"}));
    // Every section has its header, the empty ones too, and the index beside the table.
    const auto headers = friends->sectionHeaderTitles();
    // Headers match the alphabet entry for entry, the empty letters included, and the section
    // index shows the same titles.
    EXPECT_EQ(headers, Rows(friends->alphabet().begin(), friends->alphabet().end()));
    ASSERT_TRUE(friends->sectionIndex());
    EXPECT_EQ(friends->sectionIndex()->titles(), headers);
    // Without a search, displayedRows start with the first A row, and each row's URL uses the
    // friend's id in the thumbnail pattern.
    EXPECT_EQ(friends->displayedRows().front().name, "Annabel Lee");
    EXPECT_EQ(friends->displayedRows().front().url,
              standIn.baseURL() + "200010/picture&access_token=" + test::GraphStandIn::kFirstToken);

    friends->searchTextDidChange("ann");
    // Search results come in this order and replace the displayed rows; clearing the search brings
    // back every friend.
    EXPECT_EQ(namesOf(friends->searchData()), (Rows{"Annabel Lee", "DANNY ANN", "Joanna Hann"}));
    EXPECT_EQ(friends->displayedRows(), friends->searchData());
    friends->searchTextDidChange("");
    EXPECT_TRUE(friends->searchData().empty());
    EXPECT_EQ(friends->displayedRows().size(), friends->data().size());

    // A friend opens their own menu.
    friends->searchTextDidChange("bob");
    // With "bob" searched, row 0 is Bob Smith; selecting it pushes a type-1 menu that carries his
    // name and the id 200006.
    friends->didSelectRow(0);
    auto menu = top<FBMainSelectionViewController>();
    EXPECT_EQ(menu->tableType(), 1);
    EXPECT_EQ(menu->friendsName(), "Bob Smith");
    EXPECT_EQ(menu->albumID(), "200006");
}

// The menu's rows and its Cancel; the friends list's search field, its rows by name and the
// index's letters, in that order.
TEST_F(PhotoSourcesTest, TheKeyboardMeetsTheMenuAndTheListByTheirNames) {
    using test::Control;
    openMenu();
    // focusTable lists the focusable controls of a view in focus order: here the menu window's
    // three rows, then Cancel in the right bar.
    EXPECT_EQ(test::focusTable(*navigator.modals().back().window),
              (std::vector<Control>{{AccessibleRole::Row, "My Albums"},
                                    {AccessibleRole::Row, "My Tagged Pictures"},
                                    {AccessibleRole::Row, "Friends' Pictures"}}));
    EXPECT_EQ(test::focusTable(*navigator.modals().back().rightBarItems.at(0)),
              (std::vector<Control>{{AccessibleRole::Button, "Cancel"}}));

    top<FBMainSelectionViewController>()->didSelectRow(2);
    auto friends = top<FBFriendsTableViewController>();
    ASSERT_TRUE(waitFor([&] { return !friends->data().empty(); }));
    const auto table = test::focusTable(*navigator.modals().back().window);
    // At least the search field and some rows come before the 27 letters of the index.
    ASSERT_GT(table.size(), 3u + 27u);
    EXPECT_EQ(table[0], (Control{AccessibleRole::SearchField, "Search"}));
    EXPECT_EQ(table[1], (Control{AccessibleRole::Row, "Annabel Lee"}));
    EXPECT_EQ(table[2], (Control{AccessibleRole::Row, "Ágnes Kovács"}));
    std::vector<Control> letters;
    for (const std::string& letter : friends->alphabet()) letters.push_back({AccessibleRole::Button, letter});
    // The last 27 controls are the section index's letter buttons, in alphabet order.
    EXPECT_EQ(std::vector<Control>(table.end() - 27, table.end()), letters);
    // The title view holds nothing focusable.
    EXPECT_EQ(test::focusTable(*navigator.modals().back().titleView).size(), 0u);

    // Focused, the search field is typed into; a key typed elsewhere is not its own.
    GestureDispatcher touches;
    touches.setRoot(navigator.modals().back().window);
    KeyboardFocus keys(touches);
    // Before anything is focused, a typed key is not consumed and the search text stays empty.
    EXPECT_FALSE(keys.handleKey(KeyPress::typing("x")));
    EXPECT_EQ(friends->searchText(), "");
    // Tab focuses the search field first; typed keys then go into it and drive the same search as
    // searchTextDidChange.
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    for (const char* typed : {"a", "n", "n"}) ASSERT_TRUE(keys.handleKey(KeyPress::typing(typed)));
    EXPECT_EQ(namesOf(friends->searchData()), (Rows{"Annabel Lee", "DANNY ANN", "Joanna Hann"}));
    // The focused field reports its text as its accessibility description.
    EXPECT_EQ(keys.focusedElement()->accessibility.description, "ann");
    ASSERT_TRUE(keys.handleKey({Key::Backspace}));
    ASSERT_TRUE(keys.handleKey({Key::Space}));
    ASSERT_TRUE(keys.handleKey(KeyPress::typing("é")));
    // Backspace then Space turn "ann" into "an ", and "é" is appended as one character.
    EXPECT_EQ(friends->searchText(), "an é");
    // Five backspaces clear the four characters, and the one on the empty field is still consumed.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(keys.handleKey({Key::Backspace}));
    EXPECT_EQ(friends->searchText(), "");
    // Down from the field is the keyboard's own: the field is no row.
    ASSERT_TRUE(keys.handleKey({Key::Tab}));
    ASSERT_TRUE(keys.handleKey({Key::Down}));
    // After Tab, Down lands on "Ágnes Kovács", the row after "Annabel Lee" in focus order.
    EXPECT_EQ(keys.focusedElement()->accessibility.label, "Ágnes Kovács");
    // The title view is not focusable but still exposes the screen's title as a heading through
    // elementTable.
    EXPECT_EQ(test::elementTable(*navigator.modals().back().titleView),
              (std::vector<Control>{{AccessibleRole::Heading, friends->title()}}));
}

TEST_F(PhotoSourcesTest, AnExpiredLoginClosesTheScreensAndLogsOut) {
    openMenu()->didSelectRow(2);
    standIn.revokeToken(test::GraphStandIn::kFirstToken);
    stack->pushController(FBFriendsTableViewController::init(services, stack), true);
    ASSERT_TRUE(waitFor([&] { return !alerts.visibleAlerts().empty(); }));
    // The first list may have answered before the token went; the second cannot.
    const Alert alert = alerts.visibleAlerts().back();
    EXPECT_EQ(alert.title, "Error!");
    EXPECT_EQ(alert.message, "There was a problem authenticating the user. Please sign in with Facebook again.");
    EXPECT_EQ(alert.buttonTitles(), (Rows{"OK"}));
    // The authentication failure dismisses the modal, ends the session, removes the stored token
    // from defaults and hides the overlay.
    EXPECT_TRUE(navigator.modals().empty());
    EXPECT_FALSE(facebook->isSessionValid());
    EXPECT_FALSE(defaults->objectForKey(kKTFacebookAccessTokenKey));
    EXPECT_FALSE(overlayShown());
}

TEST_F(PhotoSourcesTest, AnyOtherFailureIsToldAndTheScreenStays) {
    // One /me/albums request fails; any failure other than authentication gives the generic alert.
    standIn.failRequests("/me/albums", 1);
    openMenu()->didSelectRow(0);
    ASSERT_TRUE(waitFor([&] { return !alerts.visibleAlerts().empty(); }));
    const Alert alert = onlyAlert();
    EXPECT_EQ(alert.title, "Error!");
    EXPECT_EQ(alert.message, "An unknown error has occurred.");
    // The album screen stays pushed and the session stays valid.
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(facebook->isSessionValid());
    EXPECT_FALSE(overlayShown());
}

TEST_F(PhotoSourcesTest, ACellShowsOnlyTheAnswerForTheURLItShowsNow) {
    // The second picture is in the cache, so its answer overtakes the first one's download.
    const std::string first = standIn.baseURL() + "first/picture&access_token=x";
    const std::string second = standIn.baseURL() + "photo/second.jpg";
    std::optional<Image> cached;
    // Fetching the second URL once puts its answer in the loader's cache.
    loader.getImageAtURL(second,
                         [&](const auto&, const std::optional<Image>& image, const auto&, bool) { cached = image; });
    ASSERT_TRUE(waitFor([&] { return cached.has_value(); }));

    auto cell = ImageCell::make(&loader, Rect(0, 0, 320, 50));
    // With downloads suspended, the first URL can only queue, while the second is answered from
    // the cache.
    loader.suspendImageDownloads();
    cell->setImageURL(first);
    cell->setImageURL(second);
    ASSERT_TRUE(waitFor([&] { return !cell->imageView().image().isNull(); }));
    loader.resumeImageDownloads();
    // After resuming, the first URL's download completes; the cell has moved on to the second URL,
    // so that late answer must not replace its image.
    ASSERT_TRUE(waitFor([&] { return loader.queuedDownloadCount() == 0; }));
    // This lets any delivery posted after the queue emptied reach the cell.
    queue.runFor(0.05);
    EXPECT_EQ(cell->imageURL(), second);
    EXPECT_EQ(cell->imageView().image().size(), cached->size());
    // In a 320 by 50 cell the image view sits at 5,5 and is 40 by 40.
    EXPECT_EQ(cell->imageView().frame(), Rect(5, 5, 40, 40));
}

}  // namespace
}  // namespace mugzap
