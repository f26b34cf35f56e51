<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv_SE">
<context>
    <name>AuthManager</name>
    <message>
        <source>Sign-in was cancelled.</source>
        <extracomment>User closed the sign-in sheet</extracomment>
        <translation>Inloggningen avbröts.</translation>
    </message>
    <message>
        <source>The sign-in page sent an answer the app could not use.</source>
        <extracomment>Bad sign-in callback</extracomment>
        <translation>Inloggningssidan skickade ett svar som appen inte kunde använda.</translation>
    </message>
</context>
<context>
    <name>Backend</name>
    <message>
        <source>The server answered %1.</source>
        <comment>HTTP error</comment>
        <translation>Servern svarade %1.</translation>
    </message>
    <message>
        <source>You are signed out. Sign in again.</source>
        <comment>Session ended</comment>
        <translation>Du är utloggad. Logga in igen.</translation>
    </message>
    <message>
        <source>The server sent an answer the app could not read.</source>
        <comment>Bad response</comment>
        <translation>Servern skickade ett svar som appen inte kunde läsa.</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <comment>Request timed out</comment>
        <translation>Servern svarade inte i tid.</translation>
    </message>
    <message>
        <source>The session record lacks a valid &quot;%1&quot;.</source>
        <comment>Unreadable session answer; %1 is a field name</comment>
        <translation>Sessionsposten saknar ett giltigt ”%1”.</translation>
    </message>
    <message>
        <source>The session record is not a JSON object.</source>
        <comment>Unreadable session answer</comment>
        <translation>Sessionsposten är inte ett JSON-objekt.</translation>
    </message>
</context>
<context>
    <name>CatalogStatusView</name>
    <message>
        <source>Stock from %1 – not updating</source>
        <comment>Footer: catalogue is stale</comment>
        <translation>Lager från %1 – uppdateras inte</translation>
    </message>
    <message>
        <source>Stock updated %1</source>
        <comment>Footer: catalogue freshness</comment>
        <translation>Lager uppdaterat %1</translation>
    </message>
</context>
<context>
    <name>CatalogStore</name>
    <message>
        <source>The product catalogue could not be loaded. Check the network connection.</source>
        <comment>No catalogue</comment>
        <translation>Produktkatalogen kunde inte läsas in. Kontrollera nätverksanslutningen.</translation>
    </message>
    <message>
        <source>The catalogue could not be read (%1).</source>
        <comment>Undecodable catalogue</comment>
        <translation>Katalogen kunde inte läsas (%1).</translation>
    </message>
    <message>
        <source>There is not enough memory to read the catalogue.</source>
        <comment>Catalogue too large for the memory</comment>
        <translation>Det finns inte tillräckligt med minne för att läsa katalogen.</translation>
    </message>
</context>
<context>
    <name>Features</name>
    <message>
        <source>Not available in this version.</source>
        <comment>Feature belongs to a later stage</comment>
        <translation>Inte tillgängligt i den här versionen.</translation>
    </message>
</context>
<context>
    <name>FilterOptionsView</name>
    <message>
        <source>All Warehouses</source>
        <comment>Option to show all warehouses</comment>
        <translation>Alla lagerställen</translation>
    </message>
    <message>
        <source>All Categories</source>
        <comment>Option to show all product categories</comment>
        <translation>Alla kategorier</translation>
    </message>
    <message>
        <source>All Subcategories</source>
        <comment>Option to show all product subcategories</comment>
        <translation>Alla underkategorier</translation>
    </message>
    <message>
        <source>VAT</source>
        <comment>Value Added Tax toggle button</comment>
        <translation>Moms</translation>
    </message>
    <message>
        <source>Purchase Price</source>
        <comment>Purchase price toggle button</comment>
        <translation>Inköpspris</translation>
    </message>
    <message>
        <source>Financing</source>
        <translation>Finansiering</translation>
    </message>
    <message>
        <source>Available</source>
        <comment>Filter for available products</comment>
        <translation>Säljbara</translation>
    </message>
    <message>
        <source>EOL</source>
        <comment>End of Life product filter</comment>
        <translation>Utgår</translation>
    </message>
    <message>
        <source>Not EOL</source>
        <comment>Filter for products not at end of life</comment>
        <translation>Ej utgår</translation>
    </message>
    <message>
        <source>Sort by price, lowest first</source>
        <comment>Accessible name of the sort button while sorted up</comment>
        <translation>Sortera efter pris, lägst först</translation>
    </message>
    <message>
        <source>Sort by price, highest first</source>
        <comment>Accessible name of the sort button while sorted down</comment>
        <translation>Sortera efter pris, högst först</translation>
    </message>
    <message>
        <source>Sort by price</source>
        <comment>Accessible name of the sort button while unsorted</comment>
        <translation>Sortera efter pris</translation>
    </message>
</context>
<context>
    <name>FinancingRecordError</name>
    <message>
        <source>No value for key &quot;%1&quot;.</source>
        <translation>Inget värde för nyckeln ”%1”.</translation>
    </message>
    <message>
        <source>The value of &quot;%1&quot; has the wrong type.</source>
        <translation>Värdet för ”%1” har fel typ.</translation>
    </message>
    <message>
        <source>The value of &quot;%1&quot; is not a whole number in range.</source>
        <translation>Värdet för ”%1” är inte ett heltal inom tillåtet intervall.</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Sign-in failed: %1</source>
        <comment>Sign-in error</comment>
        <translation>Inloggningen misslyckades: %1</translation>
    </message>
    <message>
        <source>Opening login page...</source>
        <translation>Öppnar inloggningssidan...</translation>
    </message>
    <message>
        <source>Authenticating...</source>
        <translation>Autentiserar...</translation>
    </message>
</context>
<context>
    <name>ProductRowView</name>
    <message>
        <source>Copied</source>
        <comment>Clipboard copy confirmation</comment>
        <translation>Kopierad</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Mapp</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Look in:</source>
        <translation>Leta i:</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>Computer</source>
        <translation>Dator</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
</context>
<context>
    <name>SerialNumbersView</name>
    <message>
        <source>Copied</source>
        <comment>Clipboard copy confirmation</comment>
        <translation>Kopierad</translation>
    </message>
</context>
<context>
    <name>SignInSheetProcess</name>
    <message>
        <source>The sign-in page could not be shown.</source>
        <comment>Sign-in error when the sign-in window could not open</comment>
        <translation>Inloggningssidan kunde inte visas.</translation>
    </message>
</context>
<context>
    <name>TabBarView</name>
    <message>
        <source>Tivora</source>
        <comment>Tab title for tivora</comment>
        <translation>Tivora</translation>
    </message>
    <message>
        <source>Service Pricing</source>
        <comment>Tab title for service pricing</comment>
        <translation>Servicepriser</translation>
    </message>
</context>
<context>
    <name>TivoraView</name>
    <message>
        <source>EOL</source>
        <comment>End of Life product tag</comment>
        <translation>Utgår</translation>
    </message>
    <message>
        <source>Popular</source>
        <comment>Popular product tag</comment>
        <translation>Populär</translation>
    </message>
    <message>
        <source>Shelf Warmer</source>
        <comment>Long time in stock product tag</comment>
        <translation>Hyllvärmare</translation>
    </message>
    <message>
        <source>Other</source>
        <comment>Default subcategory name</comment>
        <translation>Övrigt</translation>
    </message>
    <message>
        <source>Available</source>
        <comment>Available product tag</comment>
        <translation>Tillgänglig</translation>
    </message>
    <message>
        <source>Distributor</source>
        <comment>Distributor stock available tag</comment>
        <translation>Distributör</translation>
    </message>
</context>
<context>
    <name>tivora::AboutView</name>
    <message>
        <source>Close</source>
        <comment>Close button</comment>
        <translation>Stäng</translation>
    </message>
    <message>
        <source>Tivora</source>
        <translation>Tivora</translation>
    </message>
    <message>
        <source>Search for products, check stock availability, and look up service prices.</source>
        <comment>About view description</comment>
        <translation>Sök produkter, kontrollera lagersaldon och slå upp servicepriser.</translation>
    </message>
    <message>
        <source>About Tivora</source>
        <comment>About window title</comment>
        <translation>Om Tivora</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <comment>Version format string</comment>
        <translation>Version %1 (%2)</translation>
    </message>
    <message>
        <source>© %1 Kelmo AB</source>
        <comment>Copyright format string</comment>
        <translation>© %1 Kelmo AB</translation>
    </message>
</context>
<context>
    <name>tivora::AppDelegate</name>
    <message>
        <source>About Tivora</source>
        <comment>Application menu item</comment>
        <translation>Om Tivora</translation>
    </message>
    <message>
        <source>Tivora %1 (%2)</source>
        <comment>About text: version and build number</comment>
        <translation>Tivora %1 (%2)</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <comment>Application menu item</comment>
        <translation>Sök efter uppdateringar…</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <comment>Application menu item</comment>
        <translation>Logga ut</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <comment>Preferences menu item</comment>
        <translation>Inställningar...</translation>
    </message>
    <message>
        <source>Quit Tivora</source>
        <comment>Application menu item</comment>
        <translation>Avsluta Tivora</translation>
    </message>
</context>
<context>
    <name>tivora::AppUpdater</name>
    <message>
        <source>The update server did not answer in time.</source>
        <comment>Update check failure</comment>
        <translation>Uppdateringsservern svarade inte i tid.</translation>
    </message>
    <message>
        <source>The update server sent an unreadable answer.</source>
        <comment>Update check failure</comment>
        <translation>Uppdateringsservern skickade ett svar som inte gick att läsa.</translation>
    </message>
    <message>
        <source>The update server could not be reached: %1</source>
        <comment>Update check failure; the argument is the network error</comment>
        <translation>Det gick inte att nå uppdateringsservern: %1</translation>
    </message>
    <message>
        <source>The update server answered with status %1.</source>
        <comment>Update check failure; the argument is the HTTP status code</comment>
        <translation>Uppdateringsservern svarade med status %1.</translation>
    </message>
</context>
<context>
    <name>tivora::DistributorStockPopoverView</name>
    <message>
        <source>Distributor Stock</source>
        <comment>Distributor stock popover title</comment>
        <translation>Distributörslager</translation>
    </message>
    <message>
        <source>Loading...</source>
        <comment>Loading distributor stock data</comment>
        <translation>Läser in...</translation>
    </message>
    <message>
        <source>No distributor stock available</source>
        <comment>Empty distributor stock message</comment>
        <translation>Inget distributörslager tillgängligt</translation>
    </message>
    <message>
        <source>Total</source>
        <comment>Total distributor stock</comment>
        <translation>Totalt</translation>
    </message>
</context>
<context>
    <name>tivora::FilterOptionsView</name>
    <message>
        <source>Warehouse</source>
        <comment>Warehouse label</comment>
        <translation>Lagerställe</translation>
    </message>
    <message>
        <source>Category</source>
        <comment>Product category label</comment>
        <translation>Kategori</translation>
    </message>
    <message>
        <source>Subcategory</source>
        <comment>Product subcategory label</comment>
        <translation>Underkategori</translation>
    </message>
</context>
<context>
    <name>tivora::FinancingBreakdownPopover</name>
    <message>
        <source>Financing Breakdown</source>
        <comment>Financing breakdown popover title</comment>
        <translation>Finansieringsdetaljer</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <comment>Financing partner and offer</comment>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>Main Product:</source>
        <comment>Financing breakdown main product label</comment>
        <translation>Huvudprodukt:</translation>
    </message>
    <message>
        <source>Protexa:</source>
        <comment>Financing breakdown service plan label</comment>
        <translation>Protexa:</translation>
    </message>
    <message>
        <source>(50% rebate)</source>
        <comment>Financing breakdown service plan rebate</comment>
        <translation>(50 % rabatt)</translation>
    </message>
    <message>
        <source>Insurance:</source>
        <comment>Financing breakdown insurance label</comment>
        <translation>Försäkring:</translation>
    </message>
    <message>
        <source>Total Monthly:</source>
        <comment>Financing breakdown monthly total label</comment>
        <translation>Totalt per månad:</translation>
    </message>
    <message>
        <source>Total (%lld months):</source>
        <comment>Financing breakdown term total label</comment>
        <translation>Totalt (%lld mån):</translation>
    </message>
    <message>
        <source>Residual Value Applied</source>
        <comment>Financing breakdown residual applied</comment>
        <translation>Restvärde tillämpat</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>Residual percentage and amount</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Residual:</source>
        <comment>Financing breakdown residual label</comment>
        <translation>Restvärde:</translation>
    </message>
    <message>
        <source>Residual Unavailable</source>
        <comment>Financing breakdown residual unavailable</comment>
        <translation>Restvärde ej tillgängligt</translation>
    </message>
    <message>
        <source>Includes Protexa</source>
        <comment>Financing breakdown service plan badge</comment>
        <translation>Inkl. Protexa</translation>
    </message>
    <message>
        <source>Includes Insurance</source>
        <comment>Financing breakdown insurance badge</comment>
        <translation>Inkl. försäkring</translation>
    </message>
</context>
<context>
    <name>tivora::FinancingSettingsPopover</name>
    <message>
        <source>Financing Settings</source>
        <comment>Financing settings popover title</comment>
        <translation>Finansieringsinställningar</translation>
    </message>
    <message>
        <source>Partner</source>
        <comment>Financing partner picker label</comment>
        <translation>Partner</translation>
    </message>
    <message>
        <source>Offer</source>
        <comment>Financing offer picker label</comment>
        <translation>Erbjudande</translation>
    </message>
    <message>
        <source>Forward Trade-In</source>
        <comment>Forward trade-in toggle</comment>
        <translation>Framtida inbyte</translation>
    </message>
    <message>
        <source>Residual: Available</source>
        <comment>Residual value badge</comment>
        <translation>Restvärde: tillgängligt</translation>
    </message>
    <message>
        <source>Include Protexa</source>
        <comment>Include service plan toggle</comment>
        <translation>Inkludera Protexa</translation>
    </message>
    <message>
        <source>50% Protexa Rebate</source>
        <comment>Service plan rebate checkbox</comment>
        <translation>50 % rabatt på Protexa</translation>
    </message>
    <message>
        <source>Display Periods</source>
        <comment>Financing periods section title</comment>
        <translation>Visade perioder</translation>
    </message>
    <message>
        <source>12 months</source>
        <comment>Financing period checkbox</comment>
        <translation>12 månader</translation>
    </message>
    <message>
        <source>24 months</source>
        <comment>Financing period checkbox</comment>
        <translation>24 månader</translation>
    </message>
    <message>
        <source>36 months</source>
        <comment>Financing period checkbox</comment>
        <translation>36 månader</translation>
    </message>
    <message>
        <source>48 months</source>
        <comment>Financing period checkbox</comment>
        <translation>48 månader</translation>
    </message>
    <message>
        <source>60 months</source>
        <comment>Financing period checkbox</comment>
        <translation>60 månader</translation>
    </message>
    <message>
        <source>Error: </source>
        <comment>Financing settings load failure; the failure&apos;s description follows</comment>
        <translation>Fel: </translation>
    </message>
    <message>
        <source>Select Partner</source>
        <comment>Financing partner placeholder</comment>
        <translation>Välj partner</translation>
    </message>
    <message>
        <source>Select Offer</source>
        <comment>Financing offer placeholder</comment>
        <translation>Välj erbjudande</translation>
    </message>
</context>
<context>
    <name>tivora::FooterView</name>
    <message>
        <source>Export</source>
        <comment>Export button</comment>
        <translation>Exportera</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <comment>Preferences menu item</comment>
        <translation>Inställningar...</translation>
    </message>
    <message>
        <source>About Tivora</source>
        <comment>About menu item</comment>
        <translation>Om Tivora</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <comment>Check for updates menu item</comment>
        <translation>Sök efter uppdateringar</translation>
    </message>
    <message>
        <source>Quit Tivora</source>
        <comment>Quit app menu item</comment>
        <translation>Avsluta Tivora</translation>
    </message>
</context>
<context>
    <name>tivora::GlobalShortcutControl</name>
    <message>
        <source>%1 cannot be used as a global shortcut: its key is not supported.</source>
        <comment>Shortcut row error; the argument is the recorded shortcut</comment>
        <translation>%1 kan inte användas som globalt kortkommando: tangenten stöds inte.</translation>
    </message>
    <message>
        <source>%1 is in use by another program.</source>
        <comment>Shortcut row error; the argument is the recorded shortcut</comment>
        <translation>%1 används redan av ett annat program.</translation>
    </message>
    <message>
        <source>%1 cannot be used on this keyboard.</source>
        <comment>Shortcut row error; the argument is the recorded shortcut</comment>
        <translation>%1 kan inte användas med det här tangentbordet.</translation>
    </message>
</context>
<context>
    <name>tivora::HelpPopoverView</name>
    <message>
        <source>Select filters or enter a search term above to find products</source>
        <comment>Help item for search</comment>
        <translation>Välj filter eller skriv ett sökord ovan för att hitta produkter</translation>
    </message>
    <message>
        <source>Window can be freely resized</source>
        <comment>Help item for window resizing</comment>
        <translation>Fönstrets storlek kan ändras fritt</translation>
    </message>
    <message>
        <source>Set up a global shortcut in Preferences for quick access anytime</source>
        <comment>Help item for global shortcuts</comment>
        <translation>Ställ in ett globalt kortkommando under Inställningar för att snabbt nå Tivora när som helst</translation>
    </message>
    <message>
        <source>Hover over availability to see stock in other warehouses</source>
        <comment>Help item for stock hover</comment>
        <translation>Håll pekaren över tillgängligheten för att se lagret på andra lagerställen</translation>
    </message>
    <message>
        <source>Click availability to view detailed stock overview</source>
        <comment>Help item for stock click</comment>
        <translation>Klicka på tillgängligheten för en detaljerad lageröversikt</translation>
    </message>
    <message>
        <source>Save frequently used searches by clicking the + button next to the search bar</source>
        <comment>Help item for saved searches</comment>
        <translation>Spara ofta använda sökningar med knappen + bredvid sökfältet</translation>
    </message>
    <message>
        <source>Filter Buttons:</source>
        <comment>Heading for filter toggle explanations</comment>
        <translation>Filterknappar:</translation>
    </message>
    <message>
        <source>Available: Show only products currently available to sell (stock - order)</source>
        <comment>Help for Available toggle</comment>
        <translation>Säljbara: Visa bara produkter som kan säljas just nu (lager - beställt)</translation>
    </message>
    <message>
        <source>EOL/Not EOL: Show or hide End Of Life products.</source>
        <comment>Help for EOL toggle</comment>
        <translation>Utgår/Ej utgår: Visa eller dölj utgående produkter.</translation>
    </message>
    <message>
        <source>Popular: Show products with high sales volume</source>
        <comment>Help for Popular toggle</comment>
        <translation>Populär: Visa produkter som säljer mycket</translation>
    </message>
    <message>
        <source>Shelf Warmer: Show products that have been in stock for a more than 6 months</source>
        <comment>Help for Shelf Warmer toggle</comment>
        <translation>Hyllvärmare: Visa produkter som har legat i lager i mer än 6 månader</translation>
    </message>
    <message>
        <source>Recent: Show products sold within the last 30 days in selected warehouse. Choose &quot;All Warehouses&quot; to show country wide data. </source>
        <comment>Help for Recent toggle</comment>
        <translation>Nyligen sålda: Visa produkter som sålts de senaste 30 dagarna på valt lagerställe. Välj ”Alla lagerställen” för att visa data för hela landet. </translation>
    </message>
</context>
<context>
    <name>tivora::LaunchAtLoginToggle</name>
    <message>
        <source>Enable</source>
        <comment>Toggle for launch at login</comment>
        <translation>Aktivera</translation>
    </message>
</context>
<context>
    <name>tivora::LoginView</name>
    <message>
        <source>Tivora</source>
        <translation>Tivora</translation>
    </message>
    <message>
        <source>Sign in with your Kelmo address</source>
        <translation>Logga in med din Kelmo-adress</translation>
    </message>
</context>
<context>
    <name>tivora::PopularAccessoriesPopover</name>
    <message>
        <source>Popular Accessories</source>
        <comment>Accessories popover title</comment>
        <translation>Populära tillbehör</translation>
    </message>
    <message>
        <source>Loading...</source>
        <comment>Loading indicator</comment>
        <translation>Läser in...</translation>
    </message>
    <message>
        <source>No accessories found</source>
        <comment>Empty accessories message</comment>
        <translation>Inga tillbehör hittades</translation>
    </message>
</context>
<context>
    <name>tivora::PopularAccessoriesState</name>
    <message>
        <source>%1 - %2</source>
        <comment>Accessories popover subtitle: category - subcategory</comment>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <comment>Accessory category path: category / subcategory</comment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 kr</source>
        <comment>Accessory price with VAT</comment>
        <translation>%1 kr</translation>
    </message>
</context>
<context>
    <name>tivora::PopularAccessoryRow</name>
    <message>
        <source>Copied</source>
        <comment>Clipboard copy confirmation</comment>
        <translation>Kopierad</translation>
    </message>
</context>
<context>
    <name>tivora::PreferencesView</name>
    <message>
        <source>Version %1</source>
        <comment>Version line in the preferences footer</comment>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Back</source>
        <comment>Navigation back button</comment>
        <translation>Tillbaka</translation>
    </message>
    <message>
        <source>Preferences</source>
        <comment>Preferences view title</comment>
        <translation>Inställningar</translation>
    </message>
    <message>
        <source>General</source>
        <comment>General preferences section</comment>
        <translation>Allmänt</translation>
    </message>
    <message>
        <source>Loading...</source>
        <comment>Loading warehouses indicator</comment>
        <translation>Läser in...</translation>
    </message>
    <message>
        <source>Default Warehouse</source>
        <comment>Default warehouse selection field label</comment>
        <translation>Standardlagerställe</translation>
    </message>
    <message>
        <source>With VAT included</source>
        <comment>Option to show prices with VAT</comment>
        <translation>Inklusive moms</translation>
    </message>
    <message>
        <source>Show prices:</source>
        <comment>Price display setting label</comment>
        <translation>Visa priser:</translation>
    </message>
    <message>
        <source>Account</source>
        <comment>Account section label</comment>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Interface</source>
        <comment>Interface preferences section</comment>
        <translation>Gränssnitt</translation>
    </message>
    <message>
        <source>Small</source>
        <comment>Small content size option</comment>
        <translation>Liten</translation>
    </message>
    <message>
        <source>Medium</source>
        <comment>Medium content size option</comment>
        <translation>Mellan</translation>
    </message>
    <message>
        <source>Large</source>
        <comment>Large content size option</comment>
        <translation>Stor</translation>
    </message>
    <message>
        <source>Content Size:</source>
        <comment>Content size setting label</comment>
        <translation>Innehållsstorlek:</translation>
    </message>
    <message>
        <source>Behavior</source>
        <comment>Behavior preferences section</comment>
        <translation>Beteende</translation>
    </message>
    <message>
        <source>Global Shortcut:</source>
        <comment>Global keyboard shortcut field label</comment>
        <translation>Globalt kortkommando:</translation>
    </message>
    <message>
        <source>Open at Login:</source>
        <comment>Launch at login setting label</comment>
        <translation>Öppna vid inloggning:</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <comment>Check for updates button</comment>
        <translation>Sök efter uppdateringar</translation>
    </message>
    <message>
        <source>Updates:</source>
        <comment>Updates section label</comment>
        <translation>Uppdateringar:</translation>
    </message>
    <message>
        <source>Reset to Defaults</source>
        <comment>Reset preferences to default values</comment>
        <translation>Återställ standardvärden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>Cancel button</comment>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Save</source>
        <comment>Save button</comment>
        <translation>Spara</translation>
    </message>
    <message>
        <source>Reset all preferences?</source>
        <comment>Reset confirmation dialog title</comment>
        <translation>Återställa alla inställningar?</translation>
    </message>
    <message>
        <source>This will reset all preferences to their default values. This action cannot be undone.</source>
        <comment>Reset confirmation message</comment>
        <translation>Alla inställningar återställs till sina standardvärden. Det går inte att ångra.</translation>
    </message>
    <message>
        <source>Reset</source>
        <comment>Confirm reset button</comment>
        <translation>Återställ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>Cancel reset button</comment>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Guest</source>
        <comment>Default display name when not logged in</comment>
        <translation>Gäst</translation>
    </message>
    <message>
        <source>Signing out...</source>
        <comment>Sign out in progress</comment>
        <translation>Loggar ut...</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <comment>Sign out button</comment>
        <translation>Logga ut</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>Cancel recording button</comment>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Record</source>
        <comment>Start recording button</comment>
        <translation>Spela in</translation>
    </message>
    <message>
        <source>All Warehouses</source>
        <comment>Option to show all warehouses</comment>
        <translation>Alla lagerställen</translation>
    </message>
</context>
<context>
    <name>tivora::PreferencesViewModel</name>
    <message>
        <source>Failed to load warehouses: </source>
        <comment>Warehouse loading error</comment>
        <translation>Kunde inte läsa in lagerställen: </translation>
    </message>
</context>
<context>
    <name>tivora::ProductListHeader</name>
    <message>
        <source>MPN</source>
        <comment>Product MPN header</comment>
        <translation>MPN</translation>
    </message>
    <message>
        <source>Product</source>
        <comment>Product name header</comment>
        <translation>Produkt</translation>
    </message>
    <message>
        <source>In</source>
        <comment>Purchase Price header abbreviation</comment>
        <translation>Inpris</translation>
    </message>
    <message>
        <source>Price</source>
        <comment>Price header</comment>
        <translation>Pris</translation>
    </message>
    <message>
        <source>Stock</source>
        <comment>Stock header</comment>
        <translation>Lager</translation>
    </message>
    <message>
        <source>mo</source>
        <comment>Month abbreviation</comment>
        <translation> mån</translation>
    </message>
</context>
<context>
    <name>tivora::ProductListView</name>
    <message>
        <source>Loading...</source>
        <comment>Loading indicator text</comment>
        <translation>Läser in...</translation>
    </message>
    <message>
        <source>No products found. Try adjusting your search.</source>
        <comment>Empty search results message</comment>
        <translation>Inga produkter hittades. Prova att ändra sökningen.</translation>
    </message>
    <message>
        <source>Kelmo Tivora</source>
        <comment>App title</comment>
        <translation>Kelmo Tivora</translation>
    </message>
    <message>
        <source>Copy</source>
        <comment>Context menu item that copies a cell&apos;s text</comment>
        <translation>Kopiera</translation>
    </message>
</context>
<context>
    <name>tivora::RecordingOverlay</name>
    <message>
        <source>Cancel</source>
        <comment>Cancel button for shortcut recording</comment>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Recording Keyboard Shortcut</source>
        <comment>Title for shortcut recording dialog</comment>
        <translation>Spelar in kortkommando</translation>
    </message>
    <message>
        <source>Press a key combination</source>
        <comment>Instruction for recording keyboard shortcut</comment>
        <translation>Tryck på tangenterna</translation>
    </message>
    <message>
        <source>Or press Escape to cancel</source>
        <comment>Alternative way to cancel shortcut recording</comment>
        <translation>Eller tryck på Esc för att avbryta</translation>
    </message>
</context>
<context>
    <name>tivora::SavedSearchEditorModel</name>
    <message>
        <source>New Saved Search</source>
        <comment>Header for new saved search editor</comment>
        <translation>Ny sparad sökning</translation>
    </message>
    <message>
        <source>All Categories</source>
        <comment>Option to show all product categories</comment>
        <translation>Alla kategorier</translation>
    </message>
    <message>
        <source>Loading...</source>
        <comment>Loading indicator text</comment>
        <translation>Läser in...</translation>
    </message>
    <message>
        <source>All Subcategories</source>
        <comment>Option to show all product subcategories</comment>
        <translation>Alla underkategorier</translation>
    </message>
</context>
<context>
    <name>tivora::SavedSearchEditorView</name>
    <message>
        <source>Cancel</source>
        <comment>Cancel button</comment>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>Save</source>
        <comment>Save button</comment>
        <translation>Spara</translation>
    </message>
    <message>
        <source>Search Name</source>
        <comment>Search name field label</comment>
        <translation>Sökningens namn</translation>
    </message>
    <message>
        <source>Enter a name for this search</source>
        <comment>Search name field placeholder</comment>
        <translation>Ange ett namn på sökningen</translation>
    </message>
    <message>
        <source>Color</source>
        <comment>Color selection field label</comment>
        <translation>Färg</translation>
    </message>
    <message>
        <source>Icon</source>
        <comment>Icon selection field label</comment>
        <translation>Ikon</translation>
    </message>
    <message>
        <source>Search Criteria</source>
        <comment>Search criteria section title</comment>
        <translation>Sökvillkor</translation>
    </message>
    <message>
        <source>Search text</source>
        <comment>Search text field placeholder</comment>
        <translation>Söktext</translation>
    </message>
    <message>
        <source>Exclude text</source>
        <comment>Exclude text field placeholder</comment>
        <translation>Uteslut text</translation>
    </message>
    <message>
        <source>Search Text</source>
        <comment>Search text field label</comment>
        <translation>Söktext</translation>
    </message>
    <message>
        <source>Category</source>
        <comment>Category field label</comment>
        <translation>Kategori</translation>
    </message>
    <message>
        <source>Exclude Text</source>
        <comment>Exclude text field label</comment>
        <translation>Uteslut text</translation>
    </message>
    <message>
        <source>Subcategory</source>
        <comment>Subcategory field label</comment>
        <translation>Underkategori</translation>
    </message>
</context>
<context>
    <name>tivora::SavedSearchesView</name>
    <message>
        <source>Save the current search.</source>
        <comment>Helper text for empty saved searches</comment>
        <translation>Spara den aktuella sökningen.</translation>
    </message>
    <message>
        <source>Edit</source>
        <comment>Edit saved search context menu option</comment>
        <translation>Redigera</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>Delete saved search context menu option</comment>
        <translation>Ta bort</translation>
    </message>
</context>
<context>
    <name>tivora::SearchBarView</name>
    <message>
        <source>Search</source>
        <comment>Search button</comment>
        <translation>Sök</translation>
    </message>
    <message>
        <source>Search...</source>
        <comment>Search field placeholder</comment>
        <translation>Sök...</translation>
    </message>
    <message>
        <source>Exclude</source>
        <comment>Exclude field placeholder</comment>
        <translation>Uteslut</translation>
    </message>
    <message>
        <source>Clear search parameters</source>
        <comment>Clear search tooltip</comment>
        <translation>Rensa sökningen</translation>
    </message>
</context>
<context>
    <name>tivora::SerialNumbersState</name>
    <message>
        <source>Error: </source>
        <comment>Error prefix</comment>
        <translation>Fel: </translation>
    </message>
    <message>
        <source>No serial numbers available</source>
        <comment>Empty state message for serial numbers</comment>
        <translation>Inga serienummer tillgängliga</translation>
    </message>
</context>
<context>
    <name>tivora::SerialNumbersView</name>
    <message>
        <source>Back to Stock</source>
        <comment>Back to stock overview button</comment>
        <translation>Tillbaka till lager</translation>
    </message>
    <message>
        <source>Serial Numbers</source>
        <comment>Serial numbers view title</comment>
        <translation>Serienummer</translation>
    </message>
    <message>
        <source>•</source>
        <translation>•</translation>
    </message>
    <message>
        <source>Loading serial numbers...</source>
        <comment>Loading message for serial numbers</comment>
        <translation>Läser in serienummer...</translation>
    </message>
    <message>
        <source>No serial numbers available</source>
        <comment>Empty state message for serial numbers</comment>
        <translation>Inga serienummer tillgängliga</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <comment>Serial number column header</comment>
        <translation>Serienummer</translation>
    </message>
    <message>
        <source>In Date</source>
        <comment>In date column header</comment>
        <translation>Indatum</translation>
    </message>
</context>
<context>
    <name>tivora::ServicePriceState</name>
    <message>
        <source>No service prices available</source>
        <comment>Empty service prices error</comment>
        <translation>Inga servicepriser tillgängliga</translation>
    </message>
</context>
<context>
    <name>tivora::ServicePriceView</name>
    <message>
        <source>Category</source>
        <comment>Category filter label</comment>
        <translation>Kategori</translation>
    </message>
    <message>
        <source>Model</source>
        <comment>Model filter label</comment>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Select Model</source>
        <comment>Default model selection text</comment>
        <translation>Välj modell</translation>
    </message>
    <message>
        <source>Loading...</source>
        <comment>Loading indicator text</comment>
        <translation>Läser in...</translation>
    </message>
    <message>
        <source>No service prices found</source>
        <comment>Empty service prices message</comment>
        <translation>Inga servicepriser hittades</translation>
    </message>
    <message>
        <source>VAT</source>
        <comment>Value Added Tax toggle button</comment>
        <translation>Moms</translation>
    </message>
    <message>
        <source>Price includes VAT</source>
        <comment>VAT information note</comment>
        <translation>Pris inkl. moms</translation>
    </message>
    <message>
        <source>Price without VAT</source>
        <comment>Non-VAT information note</comment>
        <translation>Pris exkl. moms</translation>
    </message>
</context>
<context>
    <name>tivora::StockOverviewState</name>
    <message>
        <source>Error: </source>
        <comment>Error prefix</comment>
        <translation>Fel: </translation>
    </message>
    <message>
        <source>Price (ex VAT)</source>
        <comment>Price excluding VAT label</comment>
        <translation>Pris (exkl. moms)</translation>
    </message>
    <message>
        <source>Price (inc VAT)</source>
        <comment>Price including VAT label</comment>
        <translation>Pris (inkl. moms)</translation>
    </message>
    <message>
        <source>Purchase Price</source>
        <comment>Purchase price label</comment>
        <translation>Inköpspris</translation>
    </message>
    <message>
        <source>Avg. Monthly Sales</source>
        <comment>Average monthly sales label</comment>
        <translation>Snittförsäljning/mån</translation>
    </message>
    <message>
        <source>Warehouse</source>
        <comment>Warehouse column header</comment>
        <translation>Lagerställe</translation>
    </message>
    <message>
        <source>Stock</source>
        <comment>Stock quantity column header</comment>
        <translation>Lager</translation>
    </message>
    <message>
        <source>Order</source>
        <comment>Order quantity column header</comment>
        <translation>Beställt</translation>
    </message>
    <message>
        <source>Coming</source>
        <comment>Coming quantity column header</comment>
        <translation>Inkommande</translation>
    </message>
    <message>
        <source>Available</source>
        <comment>Available quantity column header</comment>
        <translation>Tillgängligt</translation>
    </message>
</context>
<context>
    <name>tivora::StockOverviewView</name>
    <message>
        <source>Back</source>
        <comment>Back button</comment>
        <translation>Tillbaka</translation>
    </message>
    <message>
        <source>•</source>
        <translation>•</translation>
    </message>
    <message>
        <source>Loading stock details...</source>
        <comment>Loading message for stock details</comment>
        <translation>Läser in lagerinformation...</translation>
    </message>
    <message>
        <source>No stock information available</source>
        <comment>Empty state message for stock details</comment>
        <translation>Ingen lagerinformation tillgänglig</translation>
    </message>
    <message>
        <source>Stock by Warehouse</source>
        <comment>Header for stock by warehouse section</comment>
        <translation>Lager per lagerställe</translation>
    </message>
    <message>
        <source>Distributor Stock</source>
        <comment>Header for distributor stock section</comment>
        <translation>Distributörslager</translation>
    </message>
    <message>
        <source>Total Available from Distributors</source>
        <comment>Total available from distributors label</comment>
        <translation>Totalt tillgängligt hos distributörer</translation>
    </message>
    <message>
        <source>Available Stock</source>
        <comment>Available stock label</comment>
        <translation>Tillgängligt lager</translation>
    </message>
</context>
<context>
    <name>tivora::StockPopoverView</name>
    <message>
        <source>Availability</source>
        <comment>Stock popover title</comment>
        <translation>Tillgänglighet</translation>
    </message>
    <message>
        <source>Loading...</source>
        <comment>Loading indicator</comment>
        <translation>Läser in...</translation>
    </message>
    <message>
        <source>No stock information available</source>
        <comment>Empty stock message</comment>
        <translation>Ingen lagerinformation tillgänglig</translation>
    </message>
    <message>
        <source>Warehouse Stock</source>
        <comment>Warehouse stock section title</comment>
        <translation>Lagersaldo</translation>
    </message>
    <message>
        <source>Distributor Stock</source>
        <comment>Distributor stock section title</comment>
        <translation>Distributörslager</translation>
    </message>
    <message>
        <source>Click</source>
        <comment>Click action</comment>
        <translation>Klicka</translation>
    </message>
    <message>
        <source>for more details</source>
        <comment>Details hint</comment>
        <translation>för mer information</translation>
    </message>
</context>
<context>
    <name>tivora::TivoraViewModel</name>
    <message>
        <source>No products found</source>
        <comment>Empty search results error</comment>
        <translation>Inga produkter hittades</translation>
    </message>
</context>
<context>
    <name>tivora::UpdateAlert</name>
    <message>
        <source>Software Update</source>
        <comment>Update alert window title</comment>
        <translation>Programuppdatering</translation>
    </message>
    <message>
        <source>A new version of Tivora is available.</source>
        <comment>Update alert title</comment>
        <translation>Det finns en ny version av Tivora.</translation>
    </message>
    <message>
        <source>Tivora %1 is available. You have version %2.</source>
        <comment>Update alert message; the arguments are the new and the running version</comment>
        <translation>Tivora %1 finns tillgänglig. Du har version %2.</translation>
    </message>
    <message>
        <source>Open Release Page</source>
        <comment>Update alert button</comment>
        <translation>Öppna versionssidan</translation>
    </message>
    <message>
        <source>Later</source>
        <comment>Update alert button</comment>
        <translation>Senare</translation>
    </message>
    <message>
        <source>You&apos;re up to date.</source>
        <comment>Update alert title</comment>
        <translation>Du har den senaste versionen.</translation>
    </message>
    <message>
        <source>Tivora %1 is the newest version available.</source>
        <comment>Update alert message; the argument is the running version</comment>
        <translation>Tivora %1 är den senaste versionen.</translation>
    </message>
    <message>
        <source>Could not check for updates.</source>
        <comment>Update alert title</comment>
        <translation>Det gick inte att söka efter uppdateringar.</translation>
    </message>
</context>
<context>
    <name>tivora::WebSignInSheet</name>
    <message>
        <source>The sign-in page could not be loaded. Check the network connection.</source>
        <extracomment>The web sign-in sheet could not fetch the sign-in page</extracomment>
        <translation>Inloggningssidan kunde inte läsas in. Kontrollera nätverksanslutningen.</translation>
    </message>
    <message>
        <source>Tivora sign-in</source>
        <comment>Sign-in window title</comment>
        <translation>Tivora-inloggning</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>Sign-in window button that closes it without signing in</comment>
        <translation>Avbryt</translation>
    </message>
</context>
<context>
    <name>tivora::XdgAutostart</name>
    <message>
        <source>The location of the running program is not known.</source>
        <comment>Open at login failure</comment>
        <translation>Programmets plats är okänd.</translation>
    </message>
    <message>
        <source>The program&apos;s location cannot be written into a login item.</source>
        <comment>Open at login failure</comment>
        <translation>Programmets sökväg kan inte skrivas in i en autostartpost.</translation>
    </message>
    <message>
        <source>Could not create the folder %1.</source>
        <comment>Open at login failure; the argument is a folder path</comment>
        <translation>Det gick inte att skapa mappen %1.</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <comment>Open at login failure; the arguments are a file path and the reason</comment>
        <translation>Det gick inte att skriva %1: %2</translation>
    </message>
    <message>
        <source>Could not remove %1: %2</source>
        <comment>Open at login failure; the arguments are a file path and the reason</comment>
        <translation>Det gick inte att ta bort %1: %2</translation>
    </message>
</context>
</TS>
