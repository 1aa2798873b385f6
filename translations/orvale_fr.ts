<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Alarm</name>
    <message>
        <source>Your alarm clock will ring every day at: %1</source>
        <translation>Votre réveil sonnera tous les jours à : %1</translation>
    </message>
    <message>
        <source>Your alarm clock will ring at: %1 %2</source>
        <translation>Votre réveil sonnera le : %1 à %2</translation>
    </message>
    <message>
        <source>Please leave no spaces in DATE and TIME boxes. If you want alarm clock to ring every day, please enter the zeros in DATE box (i.e.:00.00.0000)!</source>
        <translation>Ne laissez aucun espace dans les champs DATE et HEURE. Pour que le réveil sonne tous les jours, entrez des zéros dans le champ DATE (soit : 00.00.0000) !</translation>
    </message>
    <message>
        <source>Your alarm clock is ringing</source>
        <translation>Votre réveil sonne</translation>
    </message>
</context>
<context>
    <name>ClockCheck</name>
    <message>
        <source>the system keeps the clock; Orvale checks only</source>
        <translation>le système tient l’horloge à l’heure ; Orvale ne fait que vérifier</translation>
    </message>
    <message>
        <source>right</source>
        <translation>à l’heure</translation>
    </message>
    <message>
        <source>%1 s slow</source>
        <translation>en retard de %1 s</translation>
    </message>
    <message>
        <source>%1 s fast</source>
        <translation>en avance de %1 s</translation>
    </message>
    <message>
        <source>no server selected</source>
        <translation>aucun serveur choisi</translation>
    </message>
    <message>
        <source>no network</source>
        <translation>pas de réseau</translation>
    </message>
    <message>
        <source>no server answered</source>
        <translation>aucun serveur n’a répondu</translation>
    </message>
    <message>
        <source>no majority</source>
        <translation>pas de majorité</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>à l’instant</translation>
    </message>
    <message>
        <source>no way to set the clock</source>
        <translation>aucun moyen de régler l’horloge</translation>
    </message>
    <message>
        <source>The PC clock is %1: more than 1000 seconds, so Orvale did not set it. Check it with &quot;Get Time&quot; and use &quot;Set Time&quot; if it is right.</source>
        <translation>L’horloge du PC est %1 : plus de 1000 secondes, Orvale ne l’a donc pas réglée. Vérifiez-la avec « Obtenir l’heure » et choisissez « Régler l’heure » si elle est juste.</translation>
    </message>
    <message>
        <source>Clock not checked: no network (%1)</source>
        <translation>Horloge non vérifiée : pas de réseau (%1)</translation>
    </message>
    <message>
        <source>Clock check failed: %1%2</source>
        <translation>Échec de la vérification de l’horloge : %1%2</translation>
    </message>
    <message>
        <source>Clock set, it was %1%2</source>
        <translation>Horloge réglée, elle était %1%2</translation>
    </message>
    <message>
        <source>Clock %1%2, not set: %3</source>
        <translation>Horloge %1%2, non réglée : %3</translation>
    </message>
    <message>
        <source>Clock %1%2, not set: more than 1000 s</source>
        <translation>Horloge %1%2, non réglée : plus de 1000 s</translation>
    </message>
    <message>
        <source>Clock %1%2</source>
        <translation>Horloge %1%2</translation>
    </message>
    <message>
        <source>The PC clock is %1: more than a clock drifts since the last check (%2 s), so Orvale did not set it. The server may be wrong, or the clock was changed by hand or lost time in a sleep. Check it with &quot;Get Time&quot; and use &quot;Set Time&quot; if it is right.</source>
        <translation>L’horloge du PC est %1 : plus qu’une horloge ne dérive depuis la dernière vérification (%2 s), Orvale ne l’a donc pas réglée. Le serveur se trompe peut-être, ou l’horloge a été changée à la main ou a perdu du temps pendant une veille. Vérifiez-la avec « Obtenir l’heure » et choisissez « Régler l’heure » si elle est juste.</translation>
    </message>
    <message>
        <source>Clock %1%2, not set: more than a clock drifts since the last check (%3 s)</source>
        <translation>Horloge %1%2, non réglée : plus qu’une horloge ne dérive depuis la dernière vérification (%3 s)</translation>
    </message>
    <message>
        <source>not authenticated</source>
        <translation>non authentifiée</translation>
    </message>
    <message>
        <source>authenticated</source>
        <translation>authentifiée</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <comment>%n minute ago</comment>
        <translation>
            <numerusform>il y a %n minute</numerusform>
            <numerusform>il y a %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <comment>%n hour ago</comment>
        <translation>
            <numerusform>il y a %n heure</numerusform>
            <numerusform>il y a %n heures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <comment>%n day ago</comment>
        <translation>
            <numerusform>il y a %n jour</numerusform>
            <numerusform>il y a %n jours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n servers</source>
        <comment>%1 of %n server</comment>
        <translation>
            <numerusform>%1 serveur sur %n</numerusform>
            <numerusform>%1 sur %n serveurs</numerusform>
        </translation>
    </message>
    <message>
        <source>no clear majority</source>
        <translation>pas de majorité claire</translation>
    </message>
    <message>
        <source>Clock %1%2, not set: only %3 of the %4 servers listed agree</source>
        <translation>Horloge %1%2, non réglée : seuls %3 des %4 serveurs de la liste sont d’accord</translation>
    </message>
</context>
<context>
    <name>ClockRight</name>
    <message>
        <source>Under Wine this program does not set the clock: it is the Linux machine&apos;s own. Set it with the Linux program.</source>
        <translation>Sous Wine, ce programme ne règle pas l’horloge : c’est celle de la machine Linux. Réglez-la avec le programme Linux.</translation>
    </message>
    <message>
        <source>Windows runs Orvale with the limited rights of User Account Control, and those do not include setting the clock.</source>
        <translation>Windows exécute Orvale avec les droits limités du contrôle de compte d’utilisateur, qui ne comprennent pas le réglage de l’horloge.</translation>
    </message>
    <message>
        <source>Choose &quot;Set Time as administrator&quot; and confirm in the prompt, or run &quot;orvale time HOST --set&quot; from a command prompt run as administrator.</source>
        <translation>Choisissez « Régler en tant qu’administrateur » et confirmez dans la demande, ou lancez « orvale time HOST --set » depuis une invite de commandes exécutée en tant qu’administrateur.</translation>
    </message>
    <message>
        <source>This account may not set the clock: Windows gives the right to change the system time to administrators only.</source>
        <translation>Ce compte ne peut pas régler l’horloge : Windows ne donne le droit de modifier l’heure système qu’aux administrateurs.</translation>
    </message>
    <message>
        <source>Choose &quot;Set Time as administrator&quot; and give an administrator&apos;s name and password in the prompt, or ask an administrator to run &quot;orvale time HOST --set&quot; from a command prompt run as administrator.</source>
        <translation>Choisissez « Régler en tant qu’administrateur » et donnez le nom et le mot de passe d’un administrateur dans la demande, ou demandez à un administrateur de lancer « orvale time HOST --set » depuis une invite de commandes exécutée en tant qu’administrateur.</translation>
    </message>
    <message>
        <source>Even run as administrator, this account lacks the right to change the system time: a policy of this PC takes it away.</source>
        <translation>Même exécuté en tant qu’administrateur, ce compte n’a pas le droit de modifier l’heure système : une stratégie de ce PC le lui retire.</translation>
    </message>
    <message>
        <source>Ask whoever manages this PC to give it back (Local Security Policy, &quot;Change the system time&quot;).</source>
        <translation>Demandez à la personne qui gère ce PC de le lui rendre (Stratégie de sécurité locale, « Modifier l’heure système »).</translation>
    </message>
</context>
<context>
    <name>Compare</name>
    <message>
        <source>no answer</source>
        <translation>pas de réponse</translation>
    </message>
    <message>
        <source>No server answered</source>
        <translation>Aucun serveur n’a répondu</translation>
    </message>
    <message>
        <source>your clock is %1 s slow</source>
        <translation>votre horloge retarde de %1 s</translation>
    </message>
    <message>
        <source>your clock is %1 s fast</source>
        <translation>votre horloge avance de %1 s</translation>
    </message>
    <message>
        <source>your clock is right (%1 s)</source>
        <translation>votre horloge est à l’heure (%1 s)</translation>
    </message>
    <message>
        <source>before the build date</source>
        <translation>avant la date de compilation</translation>
    </message>
    <message>
        <source>too far from its reference clock</source>
        <translation>trop loin de son horloge de référence</translation>
    </message>
    <message>
        <source>the clock was set meanwhile</source>
        <translation>l’horloge a été réglée entre-temps</translation>
    </message>
    <message numerus="yes">
        <source>No majority agrees: at most %1 of %n servers agree</source>
        <comment>No majority agrees: at most %1 of %n server agrees</comment>
        <translation>
            <numerusform>Pas de majorité : au plus %1 serveur sur %n d’accord</numerusform>
            <numerusform>Pas de majorité : au plus %1 sur %n serveurs d’accord</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n servers agree: %2</source>
        <comment>%1 of %n server agrees: %2</comment>
        <translation>
            <numerusform>%1 serveur sur %n est d’accord : %2</numerusform>
            <numerusform>%1 sur %n serveurs d’accord : %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No clear majority: %1 of %n servers agree on one offset, as many on another</source>
        <comment>No clear majority: %1 of %n server agrees on one offset, as many on another</comment>
        <translation>
            <numerusform>Pas de majorité claire : %1 serveur sur %n s’accorde sur un décalage, autant sur un autre</numerusform>
            <numerusform>Pas de majorité claire : %1 sur %n serveurs s’accordent sur un décalage, autant sur un autre</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 (%2 of %n listed servers answered)</source>
        <comment>%1 (%2 of %n listed server answered)</comment>
        <translation>
            <numerusform>%1 (%2 serveur sur %n de la liste a répondu)</numerusform>
            <numerusform>%1 (%2 sur %n serveurs de la liste ont répondu)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Compass</name>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>W</source>
        <translation>O</translation>
    </message>
</context>
<context>
    <name>GetSet</name>
    <message>
        <source>Please select the host!</source>
        <translation>Veuillez choisir un serveur !</translation>
    </message>
    <message>
        <source>Error occured while trying connect to server, it can be coused by:<byte value="xd"/>1) You are not connected to the Internet;<byte value="xd"/>2) Selected server is busy;<byte value="xd"/>3) Selected server does not understand this command.</source>
        <translation>Une erreur s’est produite lors de la connexion au serveur. Causes possibles :<byte value="xd"/>1) Vous n’êtes pas connecté à Internet ;<byte value="xd"/>2) Le serveur choisi est occupé ;<byte value="xd"/>3) Le serveur choisi ne comprend pas cette commande.</translation>
    </message>
    <message>
        <source>The PC clock was not set:</source>
        <translation>L’horloge du PC n’a pas été réglée :</translation>
    </message>
    <message>
        <source>The PC clock was not set at start-up: the server&apos;s time differs from it by more than 1000 seconds.<byte value="xd"/>Check the time shown and use &quot;Set Time&quot; if it is right.</source>
        <translation>L’horloge du PC n’a pas été réglée au démarrage : l’heure du serveur en diffère de plus de 1000 secondes.<byte value="xd"/>Vérifiez l’heure affichée et choisissez « Régler l’heure » si elle est juste.</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>your clock gains %1 s a day (%2 ppm)</source>
        <translation>votre horloge avance de %1 s par jour (%2 ppm)</translation>
    </message>
    <message>
        <source>your clock loses %1 s a day (%2 ppm)</source>
        <translation>votre horloge retarde de %1 s par jour (%2 ppm)</translation>
    </message>
    <message>
        <source>no measurable drift</source>
        <translation>aucune dérive mesurable</translation>
    </message>
    <message numerus="yes">
        <source>not enough checks yet: %n more are needed</source>
        <comment>not enough checks yet: %n more is needed</comment>
        <translation>
            <numerusform>pas encore assez de vérifications : il en faut encore %n</numerusform>
            <numerusform>pas encore assez de vérifications : il en faut encore %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>not enough checks yet: they span %n minutes of the hour needed</source>
        <comment>not enough checks yet: they span %n minute of the hour needed</comment>
        <translation>
            <numerusform>pas encore assez de vérifications : elles couvrent %n minute de l’heure nécessaire</numerusform>
            <numerusform>pas encore assez de vérifications : elles couvrent %n minutes de l’heure nécessaire</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LunarCalendar</name>
    <message>
        <source>this computer&apos;s time zone</source>
        <translation>fuseau horaire de cet ordinateur</translation>
    </message>
    <message>
        <source>New moon</source>
        <translation>Nouvelle lune</translation>
    </message>
    <message>
        <source>First quarter</source>
        <translation>Premier quartier</translation>
    </message>
    <message>
        <source>Full moon</source>
        <translation>Pleine lune</translation>
    </message>
    <message>
        <source>Last quarter</source>
        <translation>Dernier quartier</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 jours</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 dans %2</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>sun up all day</source>
        <translation>soleil levé toute la journée</translation>
    </message>
    <message>
        <source>sun down all day</source>
        <translation>soleil couché toute la journée</translation>
    </message>
    <message>
        <source>Astronomical dawn</source>
        <translation>Aube astronomique</translation>
    </message>
    <message>
        <source>Nautical dawn</source>
        <translation>Aube nautique</translation>
    </message>
    <message>
        <source>Civil dawn</source>
        <translation>Aube civile</translation>
    </message>
    <message>
        <source>Sun rise</source>
        <translation>Lever du soleil</translation>
    </message>
    <message>
        <source>Sun transit</source>
        <translation>Passage du soleil</translation>
    </message>
    <message>
        <source>Sun set</source>
        <translation>Coucher du soleil</translation>
    </message>
    <message>
        <source>Civil dusk</source>
        <translation>Crépuscule civil</translation>
    </message>
    <message>
        <source>Nautical dusk</source>
        <translation>Crépuscule nautique</translation>
    </message>
    <message>
        <source>Astronomical dusk</source>
        <translation>Crépuscule astronomique</translation>
    </message>
    <message>
        <source>Day length</source>
        <translation>Durée du jour</translation>
    </message>
    <message>
        <source>Moon rise</source>
        <translation>Lever de la lune</translation>
    </message>
    <message>
        <source>Moon transit</source>
        <translation>Passage de la lune</translation>
    </message>
    <message>
        <source>Moon set</source>
        <translation>Coucher de la lune</translation>
    </message>
    <message>
        <source>Lit at midnight</source>
        <translation>Éclairée à minuit</translation>
    </message>
    <message>
        <source>Age at midnight</source>
        <translation>Âge à minuit</translation>
    </message>
    <message>
        <source>Next phase</source>
        <translation>Phase suivante</translation>
    </message>
    <message>
        <source>%1, times local (%2)</source>
        <translation>%1, heures locales (%2)</translation>
    </message>
    <message>
        <source>light all night</source>
        <translation>clair toute la nuit</translation>
    </message>
    <message>
        <source>no twilight</source>
        <translation>pas de crépuscule</translation>
    </message>
    <message>
        <source>moon up all day</source>
        <translation>lune levée toute la journée</translation>
    </message>
    <message>
        <source>moon down all day</source>
        <translation>lune couchée toute la journée</translation>
    </message>
    <message>
        <source>%1, a date skipped in this time zone (%2)</source>
        <translation>%1, une date sautée dans ce fuseau horaire (%2)</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>LunarCalendarCell</name>
    <message>
        <source>New moon</source>
        <translation>Nouv. lune</translation>
    </message>
    <message>
        <source>First quarter</source>
        <translation>Prem. quart.</translation>
    </message>
    <message>
        <source>Full moon</source>
        <translation>Pleine lune</translation>
    </message>
    <message>
        <source>Last quarter</source>
        <translation>Dern. quart.</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;Get time</source>
        <translation>&amp;Obtenir l’heure</translation>
    </message>
    <message>
        <source>&amp;Set time</source>
        <translation>&amp;Régler l’heure</translation>
    </message>
    <message>
        <source>G&amp;et and Set time</source>
        <translation>Obtenir &amp;et régler l’heure</translation>
    </message>
    <message>
        <source>&amp;Add server to the list</source>
        <translation>&amp;Ajouter un serveur à la liste</translation>
    </message>
    <message>
        <source>&amp;Delete server from list</source>
        <translation>&amp;Supprimer le serveur de la liste</translation>
    </message>
    <message>
        <source>Edit selected server</source>
        <translation>Modifier le serveur choisi</translation>
    </message>
    <message>
        <source>&amp;MOON information</source>
        <translation>Informations sur la &amp;LUNE</translation>
    </message>
    <message>
        <source>Sa&amp;ve host name</source>
        <translation>&amp;Mémoriser le serveur</translation>
    </message>
    <message>
        <source>Se&amp;t alarm clock</source>
        <translation>Régler le ré&amp;veil</translation>
    </message>
    <message>
        <source>Alarm clock &amp;on</source>
        <translation>Réveil ac&amp;tivé</translation>
    </message>
    <message>
        <source>Display &amp;clock</source>
        <translation>Afficher l’horlo&amp;ge</translation>
    </message>
    <message>
        <source>A&amp;llways on top</source>
        <translation>Tou&amp;jours au premier plan</translation>
    </message>
    <message>
        <source>Alar&amp;m sound</source>
        <translation>So&amp;n du réveil</translation>
    </message>
    <message>
        <source>&amp;PC speaker</source>
        <translation>&amp;Haut-parleur du PC</translation>
    </message>
    <message>
        <source>&amp;Windows</source>
        <translation>&amp;Windows</translation>
    </message>
    <message>
        <source>On start&amp;up</source>
        <translation>Au &amp;démarrage</translation>
    </message>
    <message>
        <source>Get a&amp;nd Set time</source>
        <translation>Obtenir &amp;et régler l’heure</translation>
    </message>
    <message>
        <source>&amp;Run on Windows startup</source>
        <translation>Lancer au démarrage de &amp;Windows</translation>
    </message>
    <message>
        <source>Minimize to system &amp;tray</source>
        <translation>Réduire dans la &amp;zone de notification</translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;ide</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>&amp;Off</source>
        <translation>&amp;Désactivé</translation>
    </message>
    <message>
        <source>Every &amp;hour</source>
        <translation>Toutes les &amp;heures</translation>
    </message>
    <message>
        <source>Every &amp;6 hours</source>
        <translation>Toutes les &amp;6 heures</translation>
    </message>
    <message>
        <source>Every &amp;day</source>
        <translation>Tous les &amp;jours</translation>
    </message>
    <message>
        <source>Keep the clock &amp;set</source>
        <translation>&amp;Garder l’horloge à l’heure</translation>
    </message>
    <message>
        <source>Com&amp;pare servers</source>
        <translation>&amp;Comparer les serveurs</translation>
    </message>
    <message>
        <source>Clock histo&amp;ry</source>
        <translation>&amp;Historique de l’horloge</translation>
    </message>
    <message>
        <source>Lu&amp;nar calendar</source>
        <translation>Calendrier l&amp;unaire</translation>
    </message>
    <message>
        <source>Chec&amp;k the clock</source>
        <translation>Vérifier l’horloge en arrière-&amp;fond</translation>
    </message>
    <message>
        <source>Only from &amp;authenticated servers</source>
        <translation>Seulement des serveurs &amp;authentifiés</translation>
    </message>
    <message>
        <source>Tell me at new and &amp;full moon</source>
        <translation>Avertir au&amp;x nouvelles et pleines lunes</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>MoonInfo</name>
    <message>
        <source>%1 kilometres, %2 earth radii.</source>
        <translation>%1 kilomètres, %2 rayons terrestres.</translation>
    </message>
    <message>
        <source>%1 kilometres, %2 astronomical units.</source>
        <translation>%1 km, %2 unités astronomiques.</translation>
    </message>
    <message>
        <source>%1 days, %2 hours, %3 minutes.</source>
        <translation>%1 jours, %2 heures, %3 minutes.</translation>
    </message>
    <message>
        <source>%1% (0% = New, 100% = Full)</source>
        <translation>%1 % (0 % = nouvelle, 100 % = pleine)</translation>
    </message>
</context>
<context>
    <name>MoonTicker</name>
    <message>
        <source>Fast Mode, simulated: %1</source>
        <translation>Mode rapide, simulé : %1</translation>
    </message>
</context>
<context>
    <name>MoreData</name>
    <message>
        <source>Partial</source>
        <translation>Partielle</translation>
    </message>
    <message>
        <source>Noncentral</source>
        <translation>Non centrale</translation>
    </message>
    <message>
        <source>Circular</source>
        <translation>Annulaire</translation>
    </message>
    <message>
        <source>Circular total</source>
        <translation>Hybride</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Totale</translation>
    </message>
    <message>
        <source>Half shadow</source>
        <translation>Pénombrale</translation>
    </message>
</context>
<context>
    <name>NextPhase</name>
    <message numerus="yes">
        <source>%n minutes</source>
        <comment>%n minute</comment>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <comment>%n day</comment>
        <translation>
            <numerusform>%n jour</numerusform>
            <numerusform>%n jours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours</source>
        <comment>%n hour</comment>
        <translation>
            <numerusform>%n heure</numerusform>
            <numerusform>%n heures</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PhaseReminder</name>
    <message>
        <source>%1 now, %2</source>
        <translation>%1 maintenant, %2</translation>
    </message>
</context>
<context>
    <name>PhaseTooltip</name>
    <message>
        <source>Moon %1%, waxing. Full moon %3 %2</source>
        <translation>Lune %1 %, croissante. Pleine lune le %2 à %3</translation>
    </message>
    <message>
        <source>Moon %1%, waning. New moon %3 %2</source>
        <translation>Lune %1 %, décroissante. Nouvelle lune le %2 à %3</translation>
    </message>
</context>
<context>
    <name>ServerList</name>
    <message>
        <source>Server names cannot contain any of the following characters:<byte value="xd"/>                                    - ] [ </source>
        <translation>Un nom de serveur ne peut contenir aucun des caractères suivants :<byte value="xd"/>                                    - ] [ </translation>
    </message>
    <message>
        <source>Enter the server&apos;s host name</source>
        <translation>Entrez le nom d’hôte du serveur</translation>
    </message>
    <message>
        <source>Enter a name for the server</source>
        <translation>Entrez un nom pour le serveur</translation>
    </message>
</context>
<context>
    <name>TBackgroundCheck</name>
    <message>
        <source>refused</source>
        <translation>refusé</translation>
    </message>
</context>
<context>
    <name>TCalendarGrid</name>
    <message>
        <source>%1: moon %2 % lit at noon, rise %3, set %4</source>
        <translation>%1 : lune éclairée à %2 % à midi, lever %3, coucher %4</translation>
    </message>
    <message>
        <source>%1: a date skipped in this time zone</source>
        <translation>%1 : une date sautée dans ce fuseau horaire</translation>
    </message>
</context>
<context>
    <name>TCompareWindow</name>
    <message>
        <source>Compare servers</source>
        <translation>Comparer les serveurs</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protocole</translation>
    </message>
    <message>
        <source>Offset (s)</source>
        <translation>Décalage (s)</translation>
    </message>
    <message>
        <source>Delay (s)</source>
        <translation>Délai (s)</translation>
    </message>
    <message>
        <source>Stratum</source>
        <translation>Strate</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Compare &amp;again</source>
        <translation>Compa&amp;rer à nouveau</translation>
    </message>
    <message>
        <source>&amp;Set Time</source>
        <translation>Ré&amp;gler l’heure</translation>
    </message>
    <message>
        <source>Clock &amp;history</source>
        <translation>&amp;Historique de l’horloge</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>en attente</translation>
    </message>
    <message>
        <source>answered</source>
        <translation>a répondu</translation>
    </message>
    <message>
        <source>no majority</source>
        <translation>pas de majorité</translation>
    </message>
    <message>
        <source>agrees</source>
        <translation>d’accord</translation>
    </message>
    <message>
        <source>disagrees</source>
        <translation>en désaccord</translation>
    </message>
    <message>
        <source>The server list is empty</source>
        <translation>La liste des serveurs est vide</translation>
    </message>
    <message>
        <source>Servers compared</source>
        <translation>Serveurs comparés</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>Background checks com&amp;pare all servers</source>
        <translation>Les vérifications en arrière-plan com&amp;parent tous les serveurs</translation>
    </message>
    <message>
        <source>Each check of &quot;Check the clock&quot; asks every server of the list, not only the selected one</source>
        <translation>Chaque vérification de « Vérifier l’horloge en arrière-fond » interroge tous les serveurs de la liste, pas seulement celui choisi</translation>
    </message>
    <message>
        <source>Authenticated</source>
        <translation>Authentifiée</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation>non</translation>
    </message>
    <message>
        <source>%1 (the clock was set)</source>
        <translation>%1 (l’horloge a été réglée)</translation>
    </message>
    <message numerus="yes">
        <source>Waiting for %1 of %n servers…</source>
        <comment>Waiting for %1 of %n server…</comment>
        <translation>
            <numerusform>En attente de %1 serveur sur %n…</numerusform>
            <numerusform>En attente de %1 sur %n serveurs…</numerusform>
        </translation>
    </message>
    <message>
        <source>no clear majority</source>
        <translation>pas de majorité claire</translation>
    </message>
    <message>
        <source>same server as %1</source>
        <translation>même serveur que %1</translation>
    </message>
</context>
<context>
    <name>TDBusSystemClock</name>
    <message>
        <source>The system bus is not available</source>
        <translation>Le bus système n’est pas disponible</translation>
    </message>
    <message>
        <source>No answer from the time service</source>
        <translation>Pas de réponse du service de l’heure</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Orvale 2.0</source>
        <translation>Orvale 2.0</translation>
    </message>
    <message>
        <source>Host name</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Server Time-Offset</source>
        <translation>Heure du serveur et décalage</translation>
    </message>
    <message>
        <source>Get Time</source>
        <translation>Obtenir l’heure</translation>
    </message>
    <message>
        <source>Set Time</source>
        <translation>Régler l’heure</translation>
    </message>
    <message>
        <source>Set alarm clock</source>
        <translation>Régler le réveil</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>for example: 23.10.1998</source>
        <translation>par exemple : 23.10.1998</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>for example: 14:30:00</source>
        <translation>par exemple : 14:30:00</translation>
    </message>
    <message>
        <source>when you set time please click here</source>
        <translation>Cliquez ici pour valider</translation>
    </message>
    <message>
        <source>Do you really want to delete selected server from list?</source>
        <translation>Voulez-vous vraiment supprimer le serveur choisi de la liste ?</translation>
    </message>
    <message>
        <source>The time server that Get Time asks</source>
        <translation>Le serveur de temps qu’interroge « Obtenir l’heure »</translation>
    </message>
    <message>
        <source>Asks the server for its time and shows how far this PC&apos;s clock is off</source>
        <translation>Demande l&apos;heure au serveur et montre de combien l&apos;horloge de ce PC s&apos;écarte</translation>
    </message>
    <message>
        <source>Sets this PC&apos;s clock by the offset shown</source>
        <translation>Règle l&apos;horloge de ce PC selon l&apos;écart affiché</translation>
    </message>
    <message>
        <source>Alarm date</source>
        <translation>Date du réveil</translation>
    </message>
    <message>
        <source>Alarm time</source>
        <translation>Heure du réveil</translation>
    </message>
    <message>
        <source>Confirms the alarm&apos;s date and time</source>
        <translation>Confirme la date et l&apos;heure du réveil</translation>
    </message>
    <message>
        <source>Orvale menu</source>
        <translation>Menu d&apos;Orvale</translation>
    </message>
    <message>
        <source>No server time yet</source>
        <translation>Pas encore d&apos;heure du serveur</translation>
    </message>
    <message>
        <source>Server time %1, offset %2 seconds</source>
        <translation>Heure du serveur %1, écart %2 secondes</translation>
    </message>
    <message>
        <source>Set Time as &amp;administrator</source>
        <translation>Régler en tant qu’&amp;administrateur</translation>
    </message>
    <message>
        <source>The program run as administrator could not set it (exit status %1).</source>
        <translation>Le programme exécuté en tant qu’administrateur n’a pas pu la régler (code de sortie %1).</translation>
    </message>
    <message>
        <source>Asking %1...</source>
        <translation>Interrogation de %1…</translation>
    </message>
    <message>
        <source>Waiting for %1&apos;s answer; Escape lets it go</source>
        <translation>En attente de la réponse de %1 ; Échap l’abandonne</translation>
    </message>
    <message>
        <source>authenticated</source>
        <translation>authentifiée</translation>
    </message>
    <message numerus="yes">
        <source>Server time %1, offset %n seconds</source>
        <comment>Server time %1, offset %n second</comment>
        <translation>
            <numerusform>Heure du serveur %1, écart %n seconde</numerusform>
            <numerusform>Heure du serveur %1, écart %n secondes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>ORVALE 2.0</source>
        <translation>ORVALE 2.0</translation>
    </message>
    <message>
        <source>Copyright 2026 The Orvale developers.</source>
        <translation>Copyright 2026 Les développeurs d’Orvale.</translation>
    </message>
    <message>
        <source>E-mail us</source>
        <translation>Écrivez-nous</translation>
    </message>
    <message>
        <source>Don&apos;t forget to visit Orvale on Web</source>
        <translation>Visitez Orvale sur le Web</translation>
    </message>
    <message>
        <source>About Orvale</source>
        <translation>À propos d&apos;Orvale</translation>
    </message>
    <message>
        <source>Orvale 2.0</source>
        <translation>Orvale 2.0</translation>
    </message>
</context>
<context>
    <name>TForm4</name>
    <message>
        <source>New server</source>
        <translation>Nouveau serveur</translation>
    </message>
    <message>
        <source>Enter server info</source>
        <translation>Informations sur le serveur</translation>
    </message>
    <message>
        <source>Server name</source>
        <translation>Nom du serveur</translation>
    </message>
    <message>
        <source>Server host name</source>
        <translation>Nom d’hôte du serveur</translation>
    </message>
    <message>
        <source>A Time Protocol server (TCP port 37): its name or address, e.g. time.example.org, 10.0.0.5 or ::1.
An SNTP server (UDP port 123): ntp:// before it, e.g. ntp://pool.ntp.org, ntp://10.0.0.5:1123 or ntp://[::1]:123.
An NTS server (authenticated; its key exchange on TCP port 4460): nts:// before it, e.g. nts://time.cloudflare.com or nts://10.0.0.5:4460.</source>
        <translation>Un serveur Time Protocol (port TCP 37) : son nom ou son adresse, p. ex. time.example.org, 10.0.0.5 ou ::1.
Un serveur SNTP (port UDP 123) : précédé de ntp://, p. ex. ntp://pool.ntp.org, ntp://10.0.0.5:1123 ou ntp://[::1]:123.
Un serveur NTS (authentifié ; son échange de clés sur le port TCP 4460) : précédé de nts://, p. ex. nts://time.cloudflare.com ou nts://10.0.0.5:4460.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Why the server cannot be added yet</source>
        <translation>Pourquoi le serveur ne peut pas encore être ajouté</translation>
    </message>
</context>
<context>
    <name>TForm5</name>
    <message>
        <source>Orvale</source>
        <translation>Orvale</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>----------</source>
        <translation>----------</translation>
    </message>
    <message>
        <source>00.00.0000</source>
        <translation>00.00.0000</translation>
    </message>
    <message>
        <source>Orvale clock</source>
        <translation>Horloge d&apos;Orvale</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Horloge</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Jour</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Alarm at %1, ringing</source>
        <translation>Réveil à %1, sonne</translation>
    </message>
    <message>
        <source>Alarm at %1, on</source>
        <translation>Réveil à %1, activé</translation>
    </message>
    <message>
        <source>Alarm at %1, off</source>
        <translation>Réveil à %1, désactivé</translation>
    </message>
    <message>
        <source>Right click or Shift+F10 for the menu; drag to move</source>
        <translation>Clic droit ou Maj+F10 pour le menu ; glisser pour déplacer</translation>
    </message>
</context>
<context>
    <name>THistoryPlot</name>
    <message>
        <source>No checks yet</source>
        <translation>Aucun relevé pour l’instant</translation>
    </message>
    <message>
        <source>Offsets of this PC&apos;s clock</source>
        <translation>Écarts de l&apos;horloge de ce PC</translation>
    </message>
    <message numerus="yes">
        <source>%n checks from %1 to %2, offsets from %3 s to %4 s</source>
        <comment>%n check from %1 to %2, offsets from %3 s to %4 s</comment>
        <translation>
            <numerusform>%n contrôle du %1 au %2, écarts de %3 s à %4 s</numerusform>
            <numerusform>%n contrôles du %1 au %2, écarts de %3 s à %4 s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>THistoryWindow</name>
    <message>
        <source>Clock history</source>
        <translation>Historique de l’horloge</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Actualiser</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>%1 (older records skipped: the file is too large)</source>
        <translation>%1 (enregistrements plus anciens ignorés : le fichier est trop grand)</translation>
    </message>
</context>
<context>
    <name>TLunarCalendarForm</name>
    <message>
        <source>%1%
rise %2
set %3</source>
        <translation>%1 %
lever %2
couch. %3</translation>
    </message>
    <message>
        <source>Lunar calendar</source>
        <translation>Calendrier lunaire</translation>
    </message>
    <message>
        <source>The month before (Page Up)</source>
        <translation>Le mois précédent (Page préc.)</translation>
    </message>
    <message>
        <source>The month after (Page Down)</source>
        <translation>Le mois suivant (Page suiv.)</translation>
    </message>
    <message>
        <source>T&amp;oday</source>
        <translation>&amp;Aujourd’hui</translation>
    </message>
    <message>
        <source>Today (Home)</source>
        <translation>Aujourd’hui (Début)</translation>
    </message>
    <message>
        <source>&amp;Use my time zone&apos;s city: %1, %2</source>
        <translation>&amp;Utiliser la ville de mon fuseau horaire : %1, %2</translation>
    </message>
    <message>
        <source>Place: %1%2 (the More Data window&apos;s; its longitude is in degrees west, east negative: %3). Times are local: %4.</source>
        <translation>Lieu : %1%2 (celui de la fenêtre Autres données ; sa longitude est en degrés ouest, l’est est négatif : %3). Les heures sont locales : %4.</translation>
    </message>
    <message>
        <source>Month before</source>
        <translation>Mois précédent</translation>
    </message>
    <message>
        <source>Month after</source>
        <translation>Mois suivant</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Année</translation>
    </message>
    <message>
        <source>The days of the month: the arrow keys choose a day, Page Up and Page Down the month, Home today</source>
        <translation>Les jours du mois : les flèches choisissent un jour, Page précédente et Page suivante le mois, Début aujourd&apos;hui</translation>
    </message>
    <message>
        <source>&amp;Use my time zone&apos;s city</source>
        <translation>&amp;Utiliser la ville de mon fuseau horaire</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>sautée</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Moon information</source>
        <translation>Informations sur la lune</translation>
    </message>
    <message>
        <source>Julian date:</source>
        <translation>Date julienne :</translation>
    </message>
    <message>
        <source>Universal time:</source>
        <translation>Temps universel :</translation>
    </message>
    <message>
        <source>Local time:</source>
        <translation>Heure locale :</translation>
    </message>
    <message>
        <source>Age of the moon:</source>
        <translation>Âge de la lune :</translation>
    </message>
    <message>
        <source>Moon phase:</source>
        <translation>Phase :</translation>
    </message>
    <message>
        <source>Moon&apos;s distance:</source>
        <translation>Dist. de la lune :</translation>
    </message>
    <message>
        <source>Moon subtends:</source>
        <translation>Diam. de la lune :</translation>
    </message>
    <message>
        <source>Sun&apos;s distance:</source>
        <translation>Dist. du soleil :</translation>
    </message>
    <message>
        <source>Sun subtends:</source>
        <translation>Diam. du soleil :</translation>
    </message>
    <message>
        <source>Last new moon:</source>
        <translation>Dern. nouv. lune :</translation>
    </message>
    <message>
        <source>First quarter:</source>
        <translation>Prem. quartier :</translation>
    </message>
    <message>
        <source>Full moon:</source>
        <translation>Pleine lune :</translation>
    </message>
    <message>
        <source>Last quarter:</source>
        <translation>Dern. quartier :</translation>
    </message>
    <message>
        <source>New new moon:</source>
        <translation>Nouv. nouv. lune :</translation>
    </message>
    <message>
        <source>Lunation:</source>
        <translation>Lunaison :</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>&amp;Fast Mode</source>
        <translation>&amp;Mode rapide</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>&amp;More Data</source>
        <translation>A&amp;utres données</translation>
    </message>
    <message>
        <source>Southern &amp;hemisphere</source>
        <translation>&amp;Hémisphère sud</translation>
    </message>
    <message>
        <source>Lunar &amp;calendar</source>
        <translation>&amp;Calendrier lunaire</translation>
    </message>
    <message>
        <source>&amp;Tell me at new and full moon</source>
        <translation>&amp;Prévenir à la nouvelle et à la pleine lune</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Reprendre</translation>
    </message>
    <message>
        <source>The moon&apos;s phase as seen now</source>
        <translation>La phase de la lune telle qu&apos;on la voit maintenant</translation>
    </message>
    <message>
        <source>Moon information menu</source>
        <translation>Menu des informations lunaires</translation>
    </message>
    <message>
        <source>Moon %1 % lit, waxing</source>
        <translation>Lune éclairée à %1 %, croissante</translation>
    </message>
    <message>
        <source>Moon %1 % lit, waning</source>
        <translation>Lune éclairée à %1 %, décroissante</translation>
    </message>
</context>
<context>
    <name>TReadOnlyClock</name>
    <message>
        <source>Setting the clock is switched off (ORVALE_CLOCK=readonly).</source>
        <translation>Le réglage de l’horloge est désactivé (ORVALE_CLOCK=readonly).</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>One more</source>
        <translation>Un de plus</translation>
    </message>
    <message>
        <source>One less</source>
        <translation>Un de moins</translation>
    </message>
</context>
<context>
    <name>Tfrm_more</name>
    <message>
        <source>More Data</source>
        <translation>Autres données</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Lieu :</translation>
    </message>
    <message>
        <source>degrees north; south is negative</source>
        <translation>degrés nord ; le sud est négatif</translation>
    </message>
    <message>
        <source>Latitude:</source>
        <translation>Latitude :</translation>
    </message>
    <message>
        <source>degrees WEST of Greenwich; Berlin is −13</source>
        <translation>degrés OUEST de Greenwich ; Berlin : −13</translation>
    </message>
    <message>
        <source>Longitude:</source>
        <translation>Long. :</translation>
    </message>
    <message>
        <source>Spring Equinox:</source>
        <translation>Printemps :</translation>
    </message>
    <message>
        <source>val_spring</source>
        <translation>val_spring</translation>
    </message>
    <message>
        <source>Summer Solstice:</source>
        <translation>Été :</translation>
    </message>
    <message>
        <source>val_summer</source>
        <translation>val_summer</translation>
    </message>
    <message>
        <source>Autumn Equinox:</source>
        <translation>Automne :</translation>
    </message>
    <message>
        <source>val_autumn</source>
        <translation>val_autumn</translation>
    </message>
    <message>
        <source>Winter Solstice:</source>
        <translation>Hiver :</translation>
    </message>
    <message>
        <source>val_winter</source>
        <translation>val_winter</translation>
    </message>
    <message>
        <source>Sun rise:</source>
        <translation>Lever soleil :</translation>
    </message>
    <message>
        <source>val_sunrise</source>
        <translation>val_sunrise</translation>
    </message>
    <message>
        <source>Sun transit:</source>
        <translation>Passage soleil :</translation>
    </message>
    <message>
        <source>val_suntransit</source>
        <translation>val_suntransit</translation>
    </message>
    <message>
        <source>Sun set:</source>
        <translation>Coucher soleil :</translation>
    </message>
    <message>
        <source>val_sunset</source>
        <translation>val_sunset</translation>
    </message>
    <message>
        <source>Moon rise:</source>
        <translation>Lever lune :</translation>
    </message>
    <message>
        <source>val_moonrise</source>
        <translation>val_moonrise</translation>
    </message>
    <message>
        <source>Moon transit:</source>
        <translation>Passage lune :</translation>
    </message>
    <message>
        <source>val_moontransit</source>
        <translation>val_moontransit</translation>
    </message>
    <message>
        <source>Moon set:</source>
        <translation>Coucher lune :</translation>
    </message>
    <message>
        <source>val_moonset</source>
        <translation>val_moonset</translation>
    </message>
    <message>
        <source>Next perigee:</source>
        <translation>Prochain périgée :</translation>
    </message>
    <message>
        <source>val_perigee</source>
        <translation>val_perigee</translation>
    </message>
    <message>
        <source>Next apogee:</source>
        <translation>Prochain apogée :</translation>
    </message>
    <message>
        <source>val_apogee</source>
        <translation>val_apogee</translation>
    </message>
    <message>
        <source>Next moon eclipse:</source>
        <translation>Éclipse de lune :</translation>
    </message>
    <message>
        <source>val_mooneclipse</source>
        <translation>val_mooneclipse</translation>
    </message>
    <message>
        <source>typ_mooneclipse</source>
        <translation>typ_mooneclipse</translation>
    </message>
    <message>
        <source>Next sun eclipse:</source>
        <translation>Éclipse de soleil :</translation>
    </message>
    <message>
        <source>val_suneclipse</source>
        <translation>val_suneclipse</translation>
    </message>
    <message>
        <source>typ_suneclipse</source>
        <translation>typ_suneclipse</translation>
    </message>
    <message>
        <source>The place&apos;s name, kept with its latitude and longitude</source>
        <translation>Le nom du lieu, gardé avec sa latitude et sa longitude</translation>
    </message>
    <message>
        <source>Kind of the eclipse</source>
        <translation>Type de l&apos;éclipse</translation>
    </message>
</context>
<context>
    <name>TimeSource</name>
    <message>
        <source>no host</source>
        <translation>aucun hôte</translation>
    </message>
    <message>
        <source>letters, digits, - and . only</source>
        <translation>lettres, chiffres, - et . uniquement</translation>
    </message>
    <message>
        <source>an empty part between dots</source>
        <translation>une partie vide entre deux points</translation>
    </message>
    <message>
        <source>only ntp://, nts:// or a plain host name</source>
        <translation>seulement ntp://, nts:// ou un simple nom d’hôte</translation>
    </message>
    <message>
        <source>only ntp:// and nts:// take a port</source>
        <translation>seuls ntp:// et nts:// prennent un port</translation>
    </message>
    <message>
        <source>brackets hold an IPv6 address</source>
        <translation>les crochets entourent une adresse IPv6</translation>
    </message>
    <message>
        <source>no closing ]</source>
        <translation>pas de ] fermant</translation>
    </message>
    <message>
        <source>text after ]</source>
        <translation>du texte après ]</translation>
    </message>
    <message>
        <source>a host and an optional port only</source>
        <translation>seulement un hôte et un port facultatif</translation>
    </message>
    <message>
        <source>the port must be from 1 to 65535</source>
        <translation>le port doit être compris entre 1 et 65535</translation>
    </message>
</context>
</TS>
