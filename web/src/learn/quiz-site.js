// @ts-check
// The public address of the quiz site that the introduction example presents.
// It appears in that example's demo and lesson code, in its check question and
// in its AI request, so it is set here once. A reserved example domain stands
// in until the site's own address is configured.
export const QUIZ_SITE_ADDRESS = 'https://lumitaro.example';
