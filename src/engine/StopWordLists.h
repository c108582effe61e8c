// The stop-word lists of the languages told apart, one string each, words
// apart by single spaces, written as each list spells them; they are case
// folded when first used.
//
// German, French, Spanish and Russian are the Snowball project's lists:
//   Copyright (c) 2001, Dr Martin Porter
//   Copyright (c) 2002, Richard Boulton
//   All rights reserved. Redistribution and use in source and binary forms,
//   with or without modification, are permitted under the three-clause BSD
//   licence, whose full text is in share/doc/lintavo/copyright.
// Greek, Japanese and Chinese are the stopwords-iso lists, without the Greek
// entries that hold an apostrophe (never one token here):
//   Copyright (c) Gene Diaz, under the MIT licence, whose full text is in
//   share/doc/lintavo/copyright.
#pragma once

#include <string_view>

namespace lintavo::StopWordLists {

// The short English list that a text in English, or in no clear language,
// keeps; every word of it is also shorter than the least length.
constexpr std::u16string_view EnglishKept =
    u"a an and but for in it nor not of on or out that the to too you your";

// English function words, to tell an English text from others only.
constexpr std::u16string_view EnglishTelling =
    u"a about after all also an and any are as at be been but by can could did do does for "
    u"from had has have he her his how if in into is it its may more most no not of on one "
    u"only or other our out over she should so some such than that the their them then there "
    u"these they this those to too under up was we were what when where which while who will "
    u"with would you your";

// German: Snowball's list.
constexpr std::u16string_view German =
    u"aber alle allem allen aller alles als also am an ander andere anderem anderen "
    u"anderer anderes anderm andern anderr anders auch auf aus bei bin bis bist da "
    u"damit dann das dasselbe dazu daß dein deine deinem deinen deiner deines dem "
    u"demselben den denn denselben der derer derselbe derselben des desselben dessen "
    u"dich die dies diese dieselbe dieselben diesem diesen dieser dieses dir doch dort "
    u"du durch ein eine einem einen einer eines einig einige einigem einigen einiger "
    u"einiges einmal er es etwas euch euer eure eurem euren eurer eures für gegen "
    u"gewesen hab habe haben hat hatte hatten hier hin hinter ich ihm ihn ihnen ihr "
    u"ihre ihrem ihren ihrer ihres im in indem ins ist jede jedem jeden jeder jedes "
    u"jene jenem jenen jener jenes jetzt kann kein keine keinem keinen keiner keines "
    u"können könnte machen man manche manchem manchen mancher manches mein meine "
    u"meinem meinen meiner meines mich mir mit muss musste nach nicht nichts noch nun "
    u"nur ob oder ohne sehr sein seine seinem seinen seiner seines selbst sich sie "
    u"sind so solche solchem solchen solcher solches soll sollte sondern sonst um und "
    u"uns unse unsem unsen unser unses unter viel vom von vor war waren warst was weg "
    u"weil weiter welche welchem welchen welcher welches wenn werde werden wie wieder "
    u"will wir wird wirst wo wollen wollte während würde würden zu zum zur zwar "
    u"zwischen über";

// French: Snowball's list.
constexpr std::u16string_view French =
    u"ai aie aient aies ait au aurai auraient aurais aurait aurez auriez aurions "
    u"aurons auront aux avaient avais avait avec avez aviez avons ayant ayez ayons c "
    u"ce ceci cela celà ces cet cette d dans de des du elle en es et eu eue eues "
    u"eurent eus eusse eussent eusses eussiez eussions eut eux eûmes eût eûtes furent "
    u"fus fusse fussent fusses fussiez fussions fut fûmes fûtes ici il ils j je l la "
    u"le les leur leurs lui m ma mais me mes moi mon même n ne nos notre nous on ont "
    u"ou par pas pour qu que quel quelle quelles quels qui s sa sans se sera serai "
    u"seraient serais serait seras serez seriez serions serons seront ses soi soient "
    u"sois soit sont soyez soyons suis sur t ta te tes toi ton tu un une vos votre "
    u"vous y à étaient étais était étant étiez étions étée étées êtes";

// Spanish: Snowball's list.
constexpr std::u16string_view Spanish =
    u"de la que el en y a los del se las por un para con no una su al lo como más pero "
    u"sus le ya o este sí porque esta entre cuando muy sin sobre también me hasta hay "
    u"donde quien desde todo nos durante todos uno les ni contra otros ese eso ante "
    u"ellos e esto mí antes algunos qué unos yo otro otras otra él tanto esa estos "
    u"mucho quienes nada muchos cual poco ella estar estas algunas algo nosotros mi "
    u"mis tú te ti tu tus ellas nosotras vosotros vosotras os mío mía míos mías tuyo "
    u"tuya tuyos tuyas suyo suya suyos suyas nuestro nuestra nuestros nuestras vuestro "
    u"vuestra vuestros vuestras esos esas estoy estás está estamos estáis están esté "
    u"estés estemos estéis estén estaré estarás estará estaremos estaréis estarán "
    u"estaría estarías estaríamos estaríais estarían estaba estabas estábamos estabais "
    u"estaban estuve estuviste estuvo estuvimos estuvisteis estuvieron estuviera "
    u"estuvieras estuviéramos estuvierais estuvieran estuviese estuvieses estuviésemos "
    u"estuvieseis estuviesen estando estado estada estados estadas estad he has ha "
    u"hemos habéis han haya hayas hayamos hayáis hayan habré habrás habrá habremos "
    u"habréis habrán habría habrías habríamos habríais habrían había habías habíamos "
    u"habíais habían hube hubiste hubo hubimos hubisteis hubieron hubiera hubieras "
    u"hubiéramos hubierais hubieran hubiese hubieses hubiésemos hubieseis hubiesen "
    u"habiendo habido habida habidos habidas soy eres es somos sois son sea seas "
    u"seamos seáis sean seré serás será seremos seréis serán sería serías seríamos "
    u"seríais serían era eras éramos erais eran fui fuiste fue fuimos fuisteis fueron "
    u"fuera fueras fuéramos fuerais fueran fuese fueses fuésemos fueseis fuesen siendo "
    u"sido tengo tienes tiene tenemos tenéis tienen tenga tengas tengamos tengáis "
    u"tengan tendré tendrás tendrá tendremos tendréis tendrán tendría tendrías "
    u"tendríamos tendríais tendrían tenía tenías teníamos teníais tenían tuve tuviste "
    u"tuvo tuvimos tuvisteis tuvieron tuviera tuvieras tuviéramos tuvierais tuvieran "
    u"tuviese tuvieses tuviésemos tuvieseis tuviesen teniendo tenido tenida tenidos "
    u"tenidas tened";

// Russian: Snowball's list.
constexpr std::u16string_view Russian =
    u"а без более больше будет будто бы был была были было быть в вам вас вдруг ведь "
    u"во вот впрочем все всегда всего всех всю вы где говорил да даже два для до "
    u"другой его ее ей ему если есть еще ж же жизнь за зачем здесь и из или им иногда "
    u"их к кажется как какая какой когда конечно кто куда ли лучше между меня мне "
    u"много может можно мой моя мы на над надо наконец нас не него нее ней нельзя нет "
    u"ни нибудь никогда ним них ничего но ну о об один он она они опять от перед по "
    u"под после потом потому почти при про раз разве с сам свою себе себя сегодня "
    u"сейчас сказал сказала сказать со совсем так такой там тебя тем теперь то тогда "
    u"того тоже только том тот три тут ты у уж уже хорошо хоть чего человек чем через "
    u"что чтоб чтобы чуть эти этого этой этом этот эту я";

// Greek: the stopwords-iso list.
constexpr std::u16string_view Greek =
    u"αλλα αν αντι απο αυτα αυτεσ αυτη αυτο αυτοι αυτοσ αυτουσ αυτων αἱ αἳ αἵ αὐτόσ "
    u"αὐτὸς αὖ γάρ γε για γοῦν γὰρ δέ δή δαί δαίσ δαὶ δαὶς δε δεν διά διὰ δὲ δὴ εαν "
    u"ειμαι ειμαστε ειναι εισαι ειστε εκεινα εκεινεσ εκεινη εκεινο εκεινοι εκεινοσ "
    u"εκεινουσ εκεινων ενω επ επι εἰ εἰμί εἰμὶ εἰς εἰσ εἴ εἴμι εἴτε η θα ισωσ κ καί "
    u"καίτοι καθ και κατ κατά κατα κατὰ καὶ κι κἀν κἂν μέν μή μήτε μα με μεθ μετ μετά "
    u"μετα μετὰ μη μην μἐν μὲν μὴ μὴν να ο οι ομωσ οπωσ οσο οτι οἱ οἳ οἷς οὐ οὐδ οὐδέ "
    u"οὐδείσ οὐδεὶς οὐδὲ οὐδὲν οὐκ οὐχ οὐχὶ οὓς οὔτε οὕτω οὕτως οὕτωσ οὖν οὗ οὗτος "
    u"οὗτοσ παρ παρά παρα παρὰ περί περὶ ποια ποιεσ ποιο ποιοι ποιοσ ποιουσ ποιων ποτε "
    u"που ποῦ προ προσ πρόσ πρὸ πρὸς πως πωσ σε στη στην στο στον σόσ σύ σύν σὸς σὺ "
    u"σὺν τά τήν τί τίς τίσ τα ταῖς τε την τησ τι τινα τις τισ το τοί τοι τοιοῦτος "
    u"τοιοῦτοσ τον τοτε του τούσ τοὺς τοῖς τοῦ των τό τόν τότε τὰ τὰς τὴν τὸ τὸν τῆς "
    u"τῆσ τῇ τῶν τῷ ωσ ἀλλά ἀλλὰ ἀπ ἀπό ἀπὸ ἀφ ἂν ἃ ἄλλος ἄλλοσ ἄν ἄρα ἅμα ἐάν ἐγώ ἐγὼ "
    u"ἐκ ἐμόσ ἐμὸς ἐν ἐξ ἐπί ἐπεὶ ἐπὶ ἐστι ἐφ ἐὰν ἑαυτοῦ ἔτι ἡ ἢ ἣ ἤ ἥ ἧς ἵνα ὁ ὃ ὃν "
    u"ὃς ὅ ὅδε ὅθεν ὅπερ ὅς ὅσ ὅστις ὅστισ ὅτε ὅτι ὑμόσ ὑπ ὑπέρ ὑπό ὑπὲρ ὑπὸ ὡς ὡσ ὥς "
    u"ὥστε ὦ ᾧ";

// Japanese: the stopwords-iso list.
constexpr std::u16string_view Japanese =
    u"あそこ あの あのかた あの人 あります あれ います え おります から が ここ こちら この これ し しかし そこ その それ それで だれ で です "
    u"と どこ どの なに なん に の は まで も より を 何 彼 彼女 我々 私 私達 貴方 貴方方";

// Chinese: the stopwords-iso list.
constexpr std::u16string_view Chinese =
    u"一 上 下 不 与 且 个 为 乃 么 之 也 了 于 些 亦 人 今 仍 从 他 以 们 但 何 你 使 儿 其 再 几 凡 凭 则 别 到 即 却 去 又 "
    u"及 另 只 可 各 同 后 向 吧 和 咱 哇 哟 哪 啥 啦 嗡 嘛 因 在 她 好 如 它 小 尔 已 并 当 往 很 得 怎 您 我 或 所 打 把 拿 "
    u"据 无 既 是 曾 最 有 来 某 此 每 比 沿 用 由 的 看 着 给 而 自 至 致 若 虽 被 让 该 诸 谁 起 趁 距 跟 还 这 那 随 靠";

}  // namespace lintavo::StopWordLists
