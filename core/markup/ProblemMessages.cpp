/*
 * Turns the reader's problems into Russian text for the user, and checks a finished tag by reading
 * it back. The overload for a whole problem refines the one for a kind, and the tag check runs
 * ReadMarkup and words its first problem through them. The views returned point at string
 * literals, so they outlive the markup they were chosen from.
 */
#include "markup/TagReader.h"

namespace ov {

std::u16string_view ProblemMessage(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::NotClosed: return u"Тег не закрыт";
    case ProblemKind::NotOpened: return u"Сайт покажет это как обычный текст";
    case ProblemKind::NoAddress: return u"Нет адреса ссылки";
    case ProblemKind::NoLinkText: return u"Нет текста ссылки";
    case ProblemKind::NoImageNumber: return u"Нет номера рисунка";
    case ProblemKind::RubricNotNumber: return u"Номер рубрики не число";
    case ProblemKind::FileNotNumber: return u"Номер файла не число";
    case ProblemKind::WidthNotNumber: return u"Ширина рисунка не число";
    case ProblemKind::RunFieldCount:
        return u"После run: нужны тип, фон, направление, продолжительность и цвет текста";
    case ProblemKind::RunKind: return u"Тип бегущей строки не Alternate, Scroll или Slide";
    case ProblemKind::RunBackground: return u"Цвет фона не из шести шестнадцатеричных цифр";
    case ProblemKind::RunDirection: return u"Направление не left или right";
    case ProblemKind::RunDuration: return u"Продолжительность не число";
    case ProblemKind::RunTextColour: return u"Цвет текста не из шести шестнадцатеричных цифр";
    }
    // Reached only by a kind that has no case above; the caller then gets an empty view.
    return {};
}

std::u16string_view ProblemMessage(const Problem& problem)
{
    if (problem.kind != ProblemKind::NotOpened)
        return ProblemMessage(problem.kind);
    // The reader stores the kind of the near miss in `meant`: "^br;" is reported as NotOpened with
    // LineBreak, so the hint shows ^br^.
    switch (problem.meant) {
    case PieceKind::LineBreak: return u"Сайт покажет это как обычный текст; обрыв строки пишется ^br^";
    case PieceKind::Link: return u"Сайт покажет это как обычный текст; ссылка пишется ^url^адрес^текст^";
    case PieceKind::ImageLink:
        return u"Сайт покажет это как обычный текст; рисунок-ссылка пишется ^url^адрес^jpg15^название^";
    case PieceKind::UserLink: return u"Сайт покажет это как обычный текст; ссылка на пользователя пишется ^u:логин^";
    case PieceKind::RubricLink:
        return u"Сайт покажет это как обычный текст; ссылка на рубрику пишется ^r12^, номер цифрами 0–9";
    case PieceKind::FileLink:
        return u"Сайт покажет это как обычный текст; ссылка на файл пишется ^f7^, номер цифрами 0–9";
    case PieceKind::Image:
        return u"Сайт покажет это как обычный текст; рисунок пишется ^jpg15^название^, номер цифрами сразу "
               u"после формата";
    case PieceKind::SizedImage:
        return u"Сайт покажет это как обычный текст; рисунок с шириной пишется ^jpg15:64^название^, номер "
               u"цифрами сразу после формата";
    case PieceKind::RunningLine:
        return u"Сайт покажет это как обычный текст; бегущая строка пишется "
               u"^run:тип:фон:направление:продолжительность:цвет текста^текст^";
    // Plain text has no tag form to suggest, so the general wording below serves.
    case PieceKind::Text: break;
    }
    return ProblemMessage(problem.kind);
}

std::u16string_view BuiltTagFault(std::u16string_view tag, PieceKind kind)
{
    const Markup markup = ReadMarkup(tag);
    if (!markup.problems.empty())
        return ProblemMessage(markup.problems.front());
    // A caret inside a field can leave no problem yet change the pieces: "^u:a^b^" reads as a user
    // link and the text "b^", and "^url^a^jpg15^x^" as one ImageLink where Link was wanted. The
    // size test comes first because an empty tag has no front piece.
    if (markup.pieces.size() != 1 || markup.pieces.front().kind != kind)
        return u"Знак ^ в поле закроет тег раньше времени";
    // An empty view means the tag reads back as exactly one piece of the wanted kind.
    return {};
}

} // namespace ov
