// @ts-check
// What the AI request builder asks for, per example: the page's name as the
// request uses it, one sentence on the page to make, three features that the
// detailed request lists, and three short follow-up requests offered as
// one-click suggestions.
import { QUIZ_SITE_ADDRESS } from '../quiz-site.js';

/**
 * What the requests say of one example's page.
 * @typedef {object} PromptSubject
 * @property {string} title
 * @property {string} goal
 * @property {string[]} features
 * @property {string[]} followUps
 */

/** @type {Record<string, PromptSubject>} */
export const PROMPT_SUBJECTS = {
  timetable: {
    title: '우리 반 시간표',
    goal: '월요일부터 금요일까지 1~5교시 수업을 표로 보여 주고, 요일 버튼을 누르면 선택한 요일과 수업 요약이 바뀌는 웹페이지',
    features: [
      '요일과 교시가 가로세로로 잘 보이는 시간표 만들기',
      '요일 버튼을 누르면 선택한 요일의 수업 칸과 요약을 함께 바꾸기',
      '처음에는 월요일이 선택된 상태로 보이기',
    ],
    followUps: ['시간표의 색을 요일마다 다르게 바꿔 줘.', '6교시를 추가해 줘.', '휴대폰에서도 시간표를 보기 편하게 고쳐 줘.'],
  },

  picker: {
    title: '랜덤 발표자 번호 뽑기',
    goal: '학생 수를 정하고 번호를 한 번씩만 무작위로 뽑아 기록하는 웹페이지',
    features: [
      '학생 수 입력 칸과 번호 뽑기 버튼 만들기',
      '한 번 나온 번호는 다시 나오지 않게 하기',
      '뽑힌 번호 기록과 처음부터 버튼 만들기',
    ],
    followUps: [
      '번호를 뽑기 전에 3초 카운트다운을 넣어 줘.',
      '뽑힌 번호 기록을 더 크게 보여 줘.',
      '학생 수는 1명부터 40명까지만 입력되게 해 줘.',
    ],
  },

  // The request asks for three questions; the first follow-up and the third
  // check question grow it to the five of the example itself.
  oxquiz: {
    title: '웹 코딩 OX 퀴즈',
    goal: 'O 또는 X를 고르면 정답 여부와 점수를 보여 주는 세 문제짜리 퀴즈 웹페이지',
    features: [
      '여러 문제와 정답, 해설을 순서대로 관리하기',
      'O 또는 X를 누르면 답을 확인하고 점수를 바꾸기',
      '마지막에 점수와 다시 시작 버튼 보여 주기',
    ],
    followUps: ['OX 문제를 다섯 개로 늘려 줘.', '정답을 맞히면 짧은 축하 효과가 보이게 해 줘.', '마지막 결과 화면을 더 보기 쉽게 꾸며 줘.'],
  },

  lumita: {
    title: '루미타 소개',
    goal: '루미타를 소개하는 이미지 슬라이드와 외부 링크가 있는 웹페이지',
    features: [
      'images 폴더의 lumitaro-cometfish.png, lumitaro-beegarden.png, lumitaro-clockriddle.png, lumitaro-colortrain.png 사용하기',
      '이미지를 4초마다 다음 장으로 자동 전환하기',
      `이전, 일시정지, 다음 버튼과 ${QUIZ_SITE_ADDRESS} 링크 만들기`,
    ],
    followUps: ['이미지가 3초마다 넘어가게 바꿔 줘.', '현재 몇 번째 이미지인지 점으로 표시해 줘.', '소개 문장을 한 부분 더 추가해 줘.'],
  },

  todo: {
    title: '오늘 할 일 보드',
    goal: '할 일을 추가하고 완료 표시하거나 지울 수 있으며, 같은 브라우저에서 다시 열어도 남아 있는 웹페이지',
    features: [
      '입력 칸과 추가 버튼으로 할 일 만들기',
      '완료 표시와 삭제 버튼 만들기',
      '새로고침하거나 다시 열어도 같은 브라우저에 할 일이 남게 하기 (localStorage 사용)',
    ],
    followUps: ['할 일마다 중요 표시를 할 수 있게 해 줘.', '완료한 할 일을 아래쪽에 모아 줘.', '할 일을 모두 지우는 버튼을 추가해 줘.'],
  },

  weather: {
    title: '서울 날씨 확인',
    goal: '버튼을 누르면 서울의 현재 날씨를 요청해 보여 주는 웹페이지',
    features: [
      'Open-Meteo에서 서울 날씨를 인터넷으로 가져오기 (fetch 사용)',
      '온도와 날씨 상태, 갱신 시각 보여 주기',
      '인터넷 연결이나 요청에 실패했을 때 안내 문장 보여 주기',
    ],
    followUps: [
      '기온에 따라 날씨 안내 문장의 색이 바뀌게 해 줘.',
      '날씨를 가져오는 중이라는 표시를 더 잘 보이게 해 줘.',
      '휴대폰에서도 날씨 정보가 한눈에 보이게 고쳐 줘.',
    ],
  },

  bounce: {
    title: '바운스볼',
    goal: '공이 자동으로 튀고 좌우 방향키로 움직여 1단계와 2단계를 통과하는 간단한 웹게임',
    features: [
      '공이 계속 움직이고 자동으로 튀게 하기',
      '공이 발판에 닿았는지, 떨어졌는지, 목표에 도착했는지 판단하기',
      '단계마다 시작 위치와 발판 위치를 다르게 준비하기',
    ],
    followUps: ['공이 튀는 높이를 조금 낮춰 줘.', '목표에 도착하면 축하 효과가 나타나게 해 줘.', '3단계를 하나 더 추가해 줘.'],
  },
};
