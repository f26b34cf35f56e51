<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv_SE">
<context>
    <name>AuthManager</name>
    <message>
        <source>Sign-in was cancelled.</source>
        <extracomment>User closed the sign-in sheet</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sign-in page sent an answer the app could not use.</source>
        <extracomment>Bad sign-in callback</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Backend</name>
    <message>
        <source>The server answered %1.</source>
        <comment>HTTP error</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are signed out. Sign in again.</source>
        <comment>Session ended</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server sent an answer the app could not read.</source>
        <comment>Bad response</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <comment>Request timed out</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session record lacks a valid &quot;%1&quot;.</source>
        <comment>Unreadable session answer; %1 is a field name</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session record is not a JSON object.</source>
        <comment>Unreadable session answer</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CatalogStore</name>
    <message>
        <source>The product catalogue could not be loaded. Check the network connection.</source>
        <comment>No catalogue</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The catalogue could not be read (%1).</source>
        <comment>Undecodable catalogue</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Features</name>
    <message>
        <source>Not available in this version.</source>
        <comment>Feature belongs to a later stage</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FinancingRecordError</name>
    <message>
        <source>No value for key &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value of &quot;%1&quot; has the wrong type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value of &quot;%1&quot; is not a whole number in range.</source>
        <translation type="unfinished"></translation>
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
    <name>SignInSheetProcess</name>
    <message>
        <source>The sign-in page could not be shown.</source>
        <comment>Sign-in error when the sign-in window could not open</comment>
        <translation>Inloggningssidan kunde inte visas.</translation>
    </message>
</context>
<context>
    <name>TivoraView</name>
    <message>
        <source>EOL</source>
        <comment>End of Life product tag</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Popular</source>
        <comment>Popular product tag</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shelf Warmer</source>
        <comment>Long time in stock product tag</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <comment>Default subcategory name</comment>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
    <name>tivora::LoginView</name>
    <message>
        <source>Tivora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign in with your Kelmo address</source>
        <translation>Logga in med din Kelmo-adress</translation>
    </message>
</context>
<context>
    <name>tivora::TivoraViewModel</name>
    <message>
        <source>No products found</source>
        <comment>Empty search results error</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tivora::WebSignInSheet</name>
    <message>
        <source>The sign-in page could not be loaded. Check the network connection.</source>
        <extracomment>The web sign-in sheet could not fetch the sign-in page</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
