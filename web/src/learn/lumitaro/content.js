// @ts-check
// What the introduction example presents: the quiz site's names and its four
// games as slides. The same names stand in the live demo, the lesson code, the
// check quiz and the AI request.
export const SITE_NAME = '루미타';
export const SITE_SLOGAN = '오늘도 한 걸음씩 배워요.';
export const LESSON_TAGLINE = '매일 한 판 문제 여행';
export const LESSON_TAGLINE_NOTE = '하루 한 문제로 실력을 키워요.';
export const LESSON_LINK_TEXT = '루미타 바로가기';

// The pictures come from the lesson page's learn/ folder in the live demo;
// the lesson code names its own project's images/ folder.
export const DEMO_IMAGE_FOLDER = './learn/';
export const LESSON_IMAGE_FOLDER = 'images/';

// demoAlt is the live demo's alt text, lessonAlt that of the lesson code.
export const SLIDES = [
  {
    title: '별똥별 낚시',
    description: '문제를 맞히면 별똥별을 낚아요',
    file: 'lumitaro-cometfish.png',
    demoAlt: '별똥별을 낚는 낚시꾼 캐릭터들',
    lessonAlt: '별똥별 낚시 캐릭터들',
  },
  {
    title: '꿀벌 정원',
    description: '퀴즈를 풀어 정원에 꽃을 피워요',
    file: 'lumitaro-beegarden.png',
    demoAlt: '꽃이 활짝 핀 꿀벌 정원',
    lessonAlt: '꽃이 활짝 핀 꿀벌 정원',
  },
  {
    title: '시계탑 수수께끼',
    description: '시계탑의 수수께끼를 하나씩 풀어요',
    file: 'lumitaro-clockriddle.png',
    demoAlt: '수수께끼 문제가 열린 시계탑 화면',
    lessonAlt: '시계탑 수수께끼 문제판',
  },
  {
    title: '색깔 열차',
    description: '같은 색 칸을 이어 열차를 달리게 해요',
    file: 'lumitaro-colortrain.png',
    demoAlt: '색깔 칸을 잇는 색깔 열차 화면',
    lessonAlt: '색깔 칸을 잇는 열차 퍼즐',
  },
];
